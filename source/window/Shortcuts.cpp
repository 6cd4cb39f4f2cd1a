/*
 * Translates key presses into window commands and hands them to the window. The listener first
 * makes sure that the window exists, that nobody is typing and that shortcuts are on; only then
 * does it look the key up, and a key without a command is passed on unconsumed.
 */
#include "window/Shortcuts.h"

#include <array>

namespace
{
struct LetterShortcut
{
    juce::juce_wchar letter;
    WindowCommand command;
};

// The letters must be in lower case, because commandForKey lowers the typed character before it
// compares.
constexpr std::array<LetterShortcut, 6> letterShortcuts { {
    { 'i', WindowCommand::toggleSidechainPanel },
    { 'a', WindowCommand::switchSlot },
    { 'b', WindowCommand::toggleBypass },
    { 'c', WindowCommand::copySlotToOther },
    { 'g', WindowCommand::toggleAdvancedPanel },
    { 'p', WindowCommand::togglePresetBrowser },
} };

class InfoKeyListener final : public juce::KeyListener
{
public:
    InfoKeyListener (juce::Component& windowToDrive, std::function<bool()> enabled)
        : window (&windowToDrive)
        , shortcutsEnabled (std::move (enabled))
    {
    }

    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        auto* target = window.getComponent();
        // An empty shortcutsEnabled means always on. It is tested before the call, since calling
        // an empty std::function throws.
        if (target == nullptr || Shortcuts::isTypingIntoText() || (shortcutsEnabled && !shortcutsEnabled()))
            return false;

        const auto command = Shortcuts::commandForKey (key);
        if (!command.has_value())
            return false;

        target->handleCommandMessage (static_cast<int> (*command));
        return true;
    }

private:
    juce::Component::SafePointer<juce::Component> window;
    std::function<bool()> shortcutsEnabled;
};
} // namespace

std::optional<WindowCommand> Shortcuts::commandForKey (const juce::KeyPress& key)
{
    const auto letter = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
    for (const auto& shortcut : letterShortcuts)
        if (letter == shortcut.letter)
            return shortcut.command;

    // Only Shift is tested, so Ctrl with Shift and an arrow steps too, while a plain arrow is left
    // to other controls.
    if (!key.getModifiers().isShiftDown())
        return std::nullopt;
    if (key.getKeyCode() == juce::KeyPress::rightKey)
        return WindowCommand::nextPreset;
    if (key.getKeyCode() == juce::KeyPress::leftKey)
        return WindowCommand::previousPreset;
    return std::nullopt;
}

bool Shortcuts::isTypingIntoText()
{
    // The focus may sit on a child inside the editor, so the parents are searched as well.
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return true;
    return false;
}

std::unique_ptr<juce::KeyListener> Shortcuts::createKeyListener (juce::Component& window,
                                                                 std::function<bool()> shortcutsEnabled)
{
    return std::make_unique<InfoKeyListener> (window, std::move (shortcutsEnabled));
}

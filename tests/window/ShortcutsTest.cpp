/*
 * Checks which key maps to which command, and the listener that passes the command to a window.
 * The listener's result matters to JUCE: true consumes the key, false lets it travel on to other
 * components. A key passes when it has no command, when the callback says shortcuts are off, when
 * a text field has the focus, or when the window has been deleted.
 */
#include "window/Shortcuts.h"

#include "MessagePump.h"

#include <gtest/gtest.h>

namespace
{
// A window stand-in that records the commands it is asked to run.
struct CommandRecorder : juce::Component
{
    void handleCommandMessage (int id) override { received.push_back (id); }
    std::vector<int> received;
};

// Sets the character as both key code and text, as a typed letter carries both.
juce::KeyPress letter (juce::juce_wchar c, juce::ModifierKeys mods = {})
{
    return juce::KeyPress (static_cast<int> (c), mods, c);
}
} // namespace

TEST (Shortcuts, KeysMapToTheirCommands)
{
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    // Letters match in either case and also with shift or alt held, while the arrows need shift.
    // An empty optional stands for a key that must be left alone.
    const struct
    {
        juce::KeyPress key;
        std::optional<WindowCommand> command;
    } table[] = {
        { letter ('i'), WindowCommand::toggleSidechainPanel },
        { letter ('I'), WindowCommand::toggleSidechainPanel },
        { letter ('A', shift), WindowCommand::switchSlot },
        { letter ('a', juce::ModifierKeys (juce::ModifierKeys::altModifier)), WindowCommand::switchSlot },
        { letter ('b'), WindowCommand::toggleBypass },
        { letter ('C'), WindowCommand::copySlotToOther },
        { letter ('g'), WindowCommand::toggleAdvancedPanel },
        { letter ('p'), WindowCommand::togglePresetBrowser },
        { juce::KeyPress (juce::KeyPress::rightKey, shift, 0), WindowCommand::nextPreset },
        { juce::KeyPress (juce::KeyPress::leftKey, shift, 0), WindowCommand::previousPreset },
        { juce::KeyPress (juce::KeyPress::rightKey), std::nullopt },
        { juce::KeyPress (juce::KeyPress::upKey, shift, 0), std::nullopt },
        { letter ('x'), std::nullopt },
        { letter ('1'), std::nullopt },
    };
    for (const auto& row : table)
    {
        // The rows share one check, so the trace names the key of the row that failed.
        SCOPED_TRACE (row.key.getTextDescription().toStdString());
        EXPECT_EQ (Shortcuts::commandForKey (row.key), row.command);
    }
}

TEST (Shortcuts, ListenerRunsTheCommandAndConsumesTheKey)
{
    CommandRecorder window;
    auto listener = Shortcuts::createKeyListener (window, [] { return true; });

    EXPECT_TRUE (listener->keyPressed (letter ('b'), &window));
    EXPECT_FALSE (listener->keyPressed (letter ('x'), &window));
    // No message loop runs in between, so the listener must call the window directly and not post
    // the command. The braces make a vector of one element, which also shows that 'x' added
    // nothing.
    EXPECT_EQ (window.received, std::vector<int> { 65235 });
}

TEST (Shortcuts, SwitchedOffEveryKeyPassesIncludingTheArrows)
{
    CommandRecorder window;
    auto listener = Shortcuts::createKeyListener (window, [] { return false; });

    // Both keys have commands in the table above, so it is the callback's false that lets them
    // through.
    EXPECT_FALSE (listener->keyPressed (letter ('b'), &window));
    EXPECT_FALSE (listener->keyPressed (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0),
                                        &window));
    EXPECT_TRUE (window.received.empty());
}

TEST (Shortcuts, LettersAreTextWhileATextFieldHasTheFocus)
{
    CommandRecorder window;
    window.setBounds (0, 0, 200, 100);
    juce::TextEditor field;
    window.addAndMakeVisible (field);
    field.setBounds (0, 0, 100, 20);
    // A component can take the keyboard focus just when it is showing in a native window, hence
    // the real desktop window here.
    window.addToDesktop (0);
    window.setVisible (true);
    window.toFront (true);
    // The window system may grant the focus late, so the grab is repeated on each pass for up to
    // 2000 ms. Without the focus, 'b' would count as a shortcut and the checks below would mean
    // nothing.
    ASSERT_TRUE (testing_support::pumpUntil (
        [&]
        {
            field.grabKeyboardFocus();
            return field.hasKeyboardFocus (true);
        }));

    auto listener = Shortcuts::createKeyListener (window, [] { return true; });
    EXPECT_FALSE (listener->keyPressed (letter ('b'), &field));
    EXPECT_TRUE (window.received.empty());

    window.removeFromDesktop();
}

TEST (Shortcuts, NothingRunsOnceTheWindowIsGone)
{
    auto window = std::make_unique<CommandRecorder>();
    auto listener = Shortcuts::createKeyListener (*window, [] { return true; });
    // The listener outlives its window here, so it has to notice the deletion itself; the callback
    // still says that shortcuts are on.
    window.reset();
    EXPECT_FALSE (listener->keyPressed (letter ('b'), nullptr));
}

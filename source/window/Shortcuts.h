#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

// The window's commands. The keyboard shortcuts send them, and the window runs them in
// handleCommandMessage; the numbers are the command identifiers the window answers to.
enum class WindowCommand : int
{
    toggleSidechainPanel = 65233,
    switchSlot = 65234,
    toggleBypass = 65235,
    copySlotToOther = 65236,
    toggleAdvancedPanel = 65237,
    togglePresetBrowser = 65242,
    nextPreset = 65243,
    previousPreset = 65244,
};

namespace Shortcuts
{
// The command a key press stands for: one of the letters I, A, B, C, G, P in either case, whatever the
// modifiers, or Shift with the right or left arrow. Anything else is not a shortcut.
std::optional<WindowCommand> commandForKey (const juce::KeyPress& key);

// True while the keyboard focus is in a text field (a knob's inline editor, the preset-name field), where
// letters are text and not shortcuts.
bool isTypingIntoText();

// The key listener the window installs on itself. It runs a shortcut's command at once through the window's
// handleCommandMessage and consumes the key; it lets every key pass while the user types, while the
// shortcuts are switched off (shortcutsEnabled answers false: the user's switch, or a dialog on top), or once the
// window is gone.
std::unique_ptr<juce::KeyListener> createKeyListener (juce::Component& window, std::function<bool()> shortcutsEnabled);
} // namespace Shortcuts

#pragma once

#include "toolkit/controls/BarButton.h"

#include <functional>

class MURLAPAudioProcessor;
class SlotMirror;

// The small menu that a right click on "A" or "B" opens: copy the slot onto the other one, copy its state to
// the process-wide clipboard, paste the clipboard into it, or reset it to the default state. Only its buttons
// are visible; the callout that holds it draws no box. Message thread only.
class KorStateMenu : public juce::Component
{
public:
    struct Actions
    {
        std::function<void()> onTitle, onCopy, onPaste, onReset, onDismiss;
    };

    KorStateMenu (const juce::String& title, bool canPaste, Actions actions);

    void paint (juce::Graphics&) override { }
    void resized() override;

    BarButton titleButton, copyButton, pasteButton, resetButton;

private:
    void run (const std::function<void()>& action);

    Actions actions;
};

// The window's side of the A/B slots: the actions behind the state menu's entries and the refresh of the
// window's copy of a slot after one of them. Message thread only.
class SlotActions
{
public:
    SlotActions (MURLAPAudioProcessor& processor, SlotMirror& mirror, std::function<void()> onSlotRefreshed);

    bool copySlotToClipboard (int slot);
    bool pasteClipboardToSlot (int slot);
    bool resetSlotToDefault (int slot);

    // Brings the window's copy of the slot up to date; the window then refreshes its preset display and repaints.
    void refreshSlot (int slot);

private:
    MURLAPAudioProcessor& processor;
    SlotMirror& slots;
    std::function<void()> slotRefreshed;
};

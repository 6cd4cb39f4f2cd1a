#pragma once

#include "toolkit/controls/BarButton.h"

#include <array>

// The header row: the preset bar ("<", the preset display, ">"), the A/B slot buttons, the sidechain panel's
// "+" and "BYP". The buttons are children of the window; the window listens to their clicks.
// Message thread only.
class HeaderBar
{
public:
    HeaderBar();

    // Adds the seven buttons to the window in their stacking order and styles them as joined segments.
    void addTo (juce::Component& window, juce::Button::Listener& listener);
    void removeListener (juce::Button::Listener& listener);
    void place();

    void showActiveSlot (int slot);
    BarButton& slotButton (int slot) { return slot <= 0 ? slotAButton : slotBButton; }

    // The preset bar lit while the browser is open.
    void lockPresetHighlights();
    void releasePresetHighlights();
    void repaintPresetBar();

    // The union of "<", the display and ">", in window coordinates: the browser opens under it.
    juce::Rectangle<int> presetBarArea() const;

    BarButton prevPresetButton, nextPresetButton, presetDisplay, slotAButton, slotBButton, sidechainButton,
        bypassButton;

private:
    std::array<BarButton*, 7> all();
};

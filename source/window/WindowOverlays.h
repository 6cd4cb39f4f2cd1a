#pragma once

#include "toolkit/controls/EphemeralOverlay.h"

class OverlayStack;

// The window's click-through layers: the dim over everything below the header while Bypass is on, the flash
// over the preset display after a load, and the flash over a clicked button. Message thread only.
class WindowOverlays
{
public:
    WindowOverlays (juce::Component& window, OverlayStack& modalOverlays);

    void addTo (juce::Component& parent);
    void place();

    // The dim as it is when the window opens: at 0.8 or hidden, without a fade.
    void showBypassAtOnce (bool bypassed);
    void fadeBypass (bool bypassed);

    // A white pulse over a button, rising in 60 ms to the strength and falling in 260 ms, pulses times.
    void flashButton (juce::Component& button, float strength, int pulses = 1);

    // The pulse over the preset display after a preset loaded: up to 0.4 in 50 ms, down in 300 ms.
    void flashPresetDisplay (juce::Component& presetDisplay);

    EphemeralOverlay bypassOverlay, presetFlashOverlay, flashOverlay;

private:
    static void pulse (EphemeralOverlay& overlay, int riseMs, int fallMs, float peak, int pulses);

    juce::Component& window;
    OverlayStack& modal;
};

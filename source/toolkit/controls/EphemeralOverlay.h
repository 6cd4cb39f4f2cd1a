#pragma once

#include "toolkit/look/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A layer that lets every click through and fades in and out over the window: the bypass dimmer and the flashes
// of a click or a preset load. It animates its own component alpha on a 16 ms timer, counting ticks of 1/60 s
// rather than clock time. Modes: 0 runs pulseCount pulses (rise to targetAlpha, fall to nothing), 1 fades in and
// holds, 2 fades out and hides. The window starts pulses by writing the members below directly.
// Message thread only.
class EphemeralOverlay : public juce::Component, private juce::Timer
{
public:
    static constexpr int tickMs = 16;
    static constexpr float secondsPerTick = 1.0f / 60.0f;

    enum Mode
    {
        pulseMode = 0,
        fadeInMode = 1,
        fadeOutMode = 2
    };

    EphemeralOverlay();
    ~EphemeralOverlay() override;

    int mode = pulseMode;
    int fadeInMs = 50;
    int fadeOutMs = 300;
    float targetAlpha = 0.2f;
    float fromAlpha = 0.0f;
    float elapsed = 0.0f; // seconds into the current part
    int fadingOut = 0;    // the falling part is running
    int pulseCount = 0;

    void setFillColour (juce::Colour colour);
    void setCornerRadius (float radius);
    void setRoundedCorners (bool topLeft, bool topRight, bool bottomLeft, bool bottomRight);
    void setUsePanelStyle();

    void fadeIn (float target);
    void fadeOut();

    // Starts the timer from the outside, as the window does after writing a pulse into the members.
    void startAnimation() { startTimer (tickMs); }
    bool isAnimating() const { return isTimerRunning(); }

    void paint (juce::Graphics&) override;

    // One tick of the animation.
    void timerCallback() override;

private:
    void setAlphaByte (float alpha);

    static constexpr juce::uint8 defaultFillAlpha = 0x33;

    float cornerRadius = 12.0f;
    bool roundTopLeft = true, roundTopRight = true, roundBottomLeft = true, roundBottomRight = true;
    bool usePanelStyle = false;
    juce::Colour fillColour = KorColours::white.withAlpha (defaultFillAlpha);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EphemeralOverlay)
};

#pragma once

#include "toolkit/look/Fade.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The invisible hit box in the header that opens the menu panel. It darkens softly under the mouse: its hover
// value eases to 1 on enter and back to 0 on exit, and KorvelHitboxLNF paints a veil that follows it.
// Message thread only.
class KorvelPanelToggleHitboxButton : public juce::TextButton, private juce::Timer
{
public:
    explicit KorvelPanelToggleHitboxButton (const juce::String& name);
    ~KorvelPanelToggleHitboxButton() override;

    float getHover() const noexcept { return hover; }
    void animateHoverTo (float target);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    // One step of the hover animation; the control's timer calls it every 16 ms while the value moves.
    void timerCallback() override;

private:
    float hover = 0.0f;
    KorUI::SmoothstepFade hoverFade;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelPanelToggleHitboxButton)
};

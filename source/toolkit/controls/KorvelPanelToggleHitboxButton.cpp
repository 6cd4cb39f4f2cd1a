/*
 * Mouse events set a target through animateHoverTo, which starts the fade and the timer; each tick
 * then samples the fade into hover and repaints, until the fade has finished.
 */
#include "toolkit/controls/KorvelPanelToggleHitboxButton.h"

#include "platform/Clock.h"

namespace
{
constexpr int animationTickMs = 16;
}

KorvelPanelToggleHitboxButton::KorvelPanelToggleHitboxButton (const juce::String& name)
    : juce::TextButton (name)
{
}

KorvelPanelToggleHitboxButton::~KorvelPanelToggleHitboxButton() { stopTimer(); }

void KorvelPanelToggleHitboxButton::animateHoverTo (float target)
{
    // Starting from the current hover value keeps a fade that turns round halfway from jumping.
    hoverFade.start (hover, juce::jlimit (0.0f, 1.0f, target), korvel::platform::millisecondCounter());
    startTimer (animationTickMs);
}

void KorvelPanelToggleHitboxButton::mouseEnter (const juce::MouseEvent& event)
{
    juce::TextButton::mouseEnter (event);
    animateHoverTo (1.0f);
}

void KorvelPanelToggleHitboxButton::mouseExit (const juce::MouseEvent& event)
{
    juce::TextButton::mouseExit (event);
    animateHoverTo (0.0f);
}

void KorvelPanelToggleHitboxButton::mouseDown (const juce::MouseEvent& event)
{
    juce::TextButton::mouseDown (event);
    animateHoverTo (1.0f);
}

void KorvelPanelToggleHitboxButton::timerCallback()
{
    // One clock reading serves both calls, so the tick that stops the timer has stored the value
    // of that same moment.
    const auto now = korvel::platform::millisecondCounter();
    hover = hoverFade.valueAt (now);

    if (hoverFade.finishedAt (now))
        stopTimer();

    repaint();
}

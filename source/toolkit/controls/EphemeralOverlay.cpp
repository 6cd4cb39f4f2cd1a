/*
 * Fades a filled shape or panel in and out above its sibling components without taking mouse
 * clicks. fadeIn and fadeOut note the starting alpha and start the timer; timerCallback advances
 * the time, sets the component's alpha and, when a phase ends, stops or, in pulse mode, turns to
 * the other phase. All three share fromAlpha, elapsed and fadingOut, which must be reset together
 * whenever a phase begins.
 */
#include "toolkit/controls/EphemeralOverlay.h"

#include "toolkit/look/PanelRenderer.h"

namespace
{
constexpr int fadeMs = 250;
constexpr float invisibleAlpha = 0.001f;

juce::uint8 alphaByte (float alpha) { return (juce::uint8) juce::jlimit (0, 255, (int) std::lround (alpha * 255.0f)); }
} // namespace

EphemeralOverlay::EphemeralOverlay()
{
    setInterceptsMouseClicks (false, false);
    setVisible (false);
    setAlpha (0.0f);
}

EphemeralOverlay::~EphemeralOverlay() { stopTimer(); }

void EphemeralOverlay::setFillColour (juce::Colour colour)
{
    fillColour = colour;
    repaint();
}

void EphemeralOverlay::setCornerRadius (float radius)
{
    cornerRadius = radius;
    repaint();
}

void EphemeralOverlay::setRoundedCorners (bool topLeft, bool topRight, bool bottomLeft, bool bottomRight)
{
    roundTopLeft = topLeft;
    roundTopRight = topRight;
    roundBottomLeft = bottomLeft;
    roundBottomRight = bottomRight;
    repaint();
}

void EphemeralOverlay::setUsePanelStyle()
{
    usePanelStyle = true;
    repaint();
}

void EphemeralOverlay::fadeIn (float target)
{
    const auto newTarget = juce::jlimit (0.0f, 1.0f, target);

    // A second call while the first rise is under way must not restart it.
    if (isVisible() && mode == fadeInMode && targetAlpha == newTarget)
        return;

    mode = fadeInMode;
    fadeInMs = fadeMs;
    fadeOutMs = 0;
    targetAlpha = newTarget;
    // Starting from the present alpha lets a fade-in take over from an unfinished fade-out without
    // a jump.
    fromAlpha = getAlpha();
    elapsed = 0.0f;
    fadingOut = 0;

    setVisible (true);
    toFront (false);
    startTimer (tickMs);
}

void EphemeralOverlay::fadeOut()
{
    fadeOutMs = fadeMs;
    fromAlpha = getAlpha();

    // A repeated call starts a new full-length fade from the alpha reached so far. An overlay that
    // is hidden or practically transparent skips the fade and is hidden at once below.
    if (isVisible() && fromAlpha > invisibleAlpha)
    {
        // Leaving pulse mode here makes the end of this fall hide the overlay instead of starting
        // another pulse.
        mode = fadeOutMode;
        elapsed = 0.0f;
        fadingOut = 1;
        startTimer (tickMs);
        return;
    }

    stopTimer();
    setAlpha (0.0f);
    setVisible (false);
}

void EphemeralOverlay::setAlphaByte (float alpha)
{
    const auto byte = alphaByte (alpha);
    // Compares in byte steps, so a change too small to show is skipped: 0.5 and 0.501 both give
    // 128.
    if (byte != alphaByte (getAlpha()))
        setAlpha ((float) byte / 255.0f);
}

void EphemeralOverlay::timerCallback()
{
    // Time is counted in ticks, not read from a clock, so late ticks lengthen the fade.
    elapsed += secondsPerTick;

    if (fadingOut == 0)
    {
        // With fadeInMs at 250, an elapsed time of 0.1 s gives t = 0.4, and a rise from 0 to 1
        // stands at 0.4. The minimum of 1 ms avoids dividing by zero.
        const auto t = juce::jlimit (0.0f, 1.0f, elapsed / ((float) juce::jmax (fadeInMs, 1) / 1000.0f));
        setAlphaByte (fromAlpha + (targetAlpha - fromAlpha) * t);

        if (t >= 1.0f)
        {
            if (mode == pulseMode)
            {
                // The fall of a pulse begins at the peak just reached; any other mode stops there
                // and stays visible.
                fromAlpha = targetAlpha;
                fadingOut = 1;
                elapsed = 0.0f;
            }
            else
            {
                stopTimer();
            }
        }
    }
    else
    {
        const auto t = juce::jlimit (0.0f, 1.0f, elapsed / ((float) juce::jmax (fadeOutMs, 1) / 1000.0f));
        setAlphaByte ((1.0f - t) * fromAlpha);

        if (t >= 1.0f)
        {
            // Counted at the end of each fall: from 2, the first fall leaves 1 and a new rise
            // starts, the second leaves 0 and the overlay is hidden.
            --pulseCount;

            if (mode == pulseMode && pulseCount > 0)
            {
                elapsed = 0.0f;
                fadingOut = 0;
                fromAlpha = 0.0f;
                setAlphaByte (0.0f);
                setVisible (true);
            }
            else
            {
                stopTimer();
                setVisible (false);
            }
        }
    }

    repaint();
}

void EphemeralOverlay::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto anyRounded = roundTopLeft || roundTopRight || roundBottomLeft || roundBottomRight;
    const auto allRounded = roundTopLeft && roundTopRight && roundBottomLeft && roundBottomRight;

    // The panel style takes one radius for the whole panel, so it is used only when all four
    // corners are rounded; it ignores fillColour. Any other shape falls through to the plain fill.
    if (usePanelStyle && cornerRadius > 0.0f && allRounded)
    {
        auto style = PanelRenderer::defaultPanelStyle();
        style.cornerRadius = cornerRadius;
        PanelRenderer::drawPanel (g, bounds, style);
        return;
    }

    g.setColour (fillColour);

    if (cornerRadius > 0.0f && anyRounded)
    {
        juce::Path shape;
        shape.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), cornerRadius,
                                   cornerRadius, roundTopLeft, roundTopRight, roundBottomLeft, roundBottomRight);
        g.fillPath (shape);
    }
    else
    {
        g.fillRect (bounds);
    }
}

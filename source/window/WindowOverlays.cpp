/*
 * Drives the bypass dim and two white flashes, which lie over the controls. addTo puts the dim and
 * the preset flash into the parent, while the button flash joins a parent only when flashButton
 * runs. Both flashes go through pulse, and afterwards the modal stack's top is raised again, since
 * the flash has just moved to the front.
 */
#include "window/WindowOverlays.h"

#include "toolkit/controls/BarButton.h"
#include "toolkit/look/Palette.h"
#include "window/EditorLayout.h"
#include "window/OverlayStack.h"

namespace
{
constexpr float bypassDimAlpha = 0.8f;
constexpr int flashRiseMs = 60, flashFallMs = 260;
constexpr int presetFlashRiseMs = 50, presetFlashFallMs = 300;
constexpr float presetFlashPeak = 0.4f;
constexpr float defaultCornerRadius = 12.0f;
} // namespace

WindowOverlays::WindowOverlays (juce::Component& windowToCover, OverlayStack& modalOverlays)
    : window (windowToCover)
    , modal (modalOverlays)
{
}

// Both layers start hidden. The dim lets clicks through to the controls beneath it.
void WindowOverlays::addTo (juce::Component& parent)
{
    parent.addChildComponent (bypassOverlay);
    bypassOverlay.setInterceptsMouseClicks (false, false);
    bypassOverlay.setFillColour (KorColours::black);
    bypassOverlay.setCornerRadius (0.0f);
    bypassOverlay.setWantsKeyboardFocus (true);

    parent.addChildComponent (presetFlashOverlay);
    presetFlashOverlay.setFillColour (KorColours::white);
    presetFlashOverlay.setCornerRadius (defaultCornerRadius);
    presetFlashOverlay.setRoundedCorners (false, false, false, false);
}

void WindowOverlays::place() { bypassOverlay.setBounds (EditorLayout::bypassDim.toRectangle()); }

void WindowOverlays::showBypassAtOnce (bool bypassed)
{
    bypassOverlay.setAlpha (bypassed ? bypassDimAlpha : 0.0f);
    bypassOverlay.setVisible (bypassed);
}

void WindowOverlays::fadeBypass (bool bypassed)
{
    bypassOverlay.toFront (false);
    if (bypassed)
        bypassOverlay.fadeIn (bypassDimAlpha);
    else
        bypassOverlay.fadeOut();
}

// Every field is set anew, so a pulse that is still running starts over from alpha 0.
// startAnimation comes last because the values must be in place by then. A peak of 1.5 is cut to
// 1.0.
void WindowOverlays::pulse (EphemeralOverlay& overlay, int riseMs, int fallMs, float peak, int pulses)
{
    overlay.mode = EphemeralOverlay::pulseMode;
    overlay.fadeInMs = riseMs;
    overlay.fadeOutMs = fallMs;
    overlay.targetAlpha = juce::jlimit (0.0f, 1.0f, peak);
    overlay.pulseCount = pulses;
    overlay.fromAlpha = 0.0f;
    overlay.elapsed = 0.0f;
    overlay.fadingOut = 0;
    overlay.setAlpha (0.0f);
    overlay.setVisible (true);
    overlay.toFront (false);
    overlay.startAnimation();
}

void WindowOverlays::flashButton (juce::Component& button, float strength, int pulses)
{
    flashOverlay.setFillColour (KorColours::white);
    // A BarButton lends the flash its own corner shape; other components get a radius of 12 on all
    // corners.
    if (auto* bar = dynamic_cast<BarButton*> (&button))
    {
        const auto corners = bar->getRoundedCorners();
        flashOverlay.setCornerRadius (bar->getCornerRadius());
        flashOverlay.setRoundedCorners (corners.topLeft, corners.topRight, corners.bottomLeft, corners.bottomRight);
    }
    else
    {
        flashOverlay.setCornerRadius (defaultCornerRadius);
        flashOverlay.setRoundedCorners (true, true, true, true);
    }

    // The flash moves into the button's own parent because getBounds is relative to that parent. A
    // button without a parent is flashed in the window.
    auto* parent = button.getParentComponent() != nullptr ? button.getParentComponent() : &window;
    if (flashOverlay.getParentComponent() != parent)
        parent->addChildComponent (flashOverlay);
    flashOverlay.setBounds (button.getBounds());
    flashOverlay.toFront (false);
    pulse (flashOverlay, flashRiseMs, flashFallMs, strength, pulses);
    modal.bringTopToFront();
}

// The bounds are taken over unconverted, so the preset display must have the same parent as the
// one given to addTo.
void WindowOverlays::flashPresetDisplay (juce::Component& presetDisplay)
{
    presetFlashOverlay.setBounds (presetDisplay.getBounds());
    presetFlashOverlay.toFront (false);
    pulse (presetFlashOverlay, presetFlashRiseMs, presetFlashFallMs, presetFlashPeak, 1);
    modal.bringTopToFront();
}

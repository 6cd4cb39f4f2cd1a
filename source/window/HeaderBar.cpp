/*
 * Builds, styles and places the seven buttons of the header row and keeps their lit states.
 * Construction fixes texts and fonts, addTo puts the buttons into a window with the listener for
 * their clicks, place gives them their bounds, and removeListener ends the listening. The slot
 * methods work on the A/B pair, while the preset methods treat both arrows and the display between
 * them as one bar. Clicks are not acted on here; they go to the listener.
 */
#include "window/HeaderBar.h"

#include "toolkit/look/EmbeddedFonts.h"
#include "window/ControlRecipes.h"
#include "window/EditorLayout.h"

namespace
{
constexpr float headerFontHeight = 18.0f;
constexpr float presetFontHeight = 17.0f;
constexpr float plusFontHeight = 23.0f;
constexpr float segmentCornerRadius = 12.0f;

juce::Font headerFont() { return EmbeddedFonts::mediumFontNoFallback (headerFontHeight); }
} // namespace

HeaderBar::HeaderBar()
    : prevPresetButton ("<", headerFont())
    , nextPresetButton (">", headerFont())
    , presetDisplay ("Default", EmbeddedFonts::mediumFont (presetFontHeight))
    , slotAButton ("A", headerFont())
    , slotBButton ("B", headerFont())
    , sidechainButton ("+", EmbeddedFonts::mediumFontNoFallback (plusFontHeight))
    , bypassButton ("BYP", headerFont())
{
}

std::array<BarButton*, 7> HeaderBar::all()
{
    return { &prevPresetButton, &nextPresetButton, &presetDisplay, &slotAButton,
             &slotBButton,      &sidechainButton,  &bypassButton };
}

void HeaderBar::addTo (juce::Component& window, juce::Button::Listener& listener)
{
    using ControlRecipes::setUpHeaderButton;

    for (auto* arrow : { &prevPresetButton, &nextPresetButton })
    {
        setUpHeaderButton (*arrow, window, listener, false);
        arrow->setLightText (true);
        arrow->setWantsKeyboardFocus (false);
    }

    setUpHeaderButton (presetDisplay, window, listener, false);
    presetDisplay.setJustification (juce::Justification::centred);
    presetDisplay.setLightText (true);
    // The display reacts as the mouse goes down, not when it is let go.
    presetDisplay.setTriggeredOnMouseDown (true);
    presetDisplay.clearFontRescale();
    presetDisplay.getProperties().set ("isPresetDisplay", true);

    setUpHeaderButton (slotAButton, window, listener, false);
    setUpHeaderButton (slotBButton, window, listener, false);
    setUpHeaderButton (sidechainButton, window, listener, true);
    setUpHeaderButton (bypassButton, window, listener, true);

    // The loop gives every button the shared look with four round corners. The calls after it
    // square off the edges where segments meet, so they must come later or the loop would undo
    // them. The sidechain and bypass buttons stand alone and keep the loop's corners.
    for (auto* b : all())
    {
        b->hideOutline();
        b->setBlendStyle();
        b->setCornerRadius (segmentCornerRadius);
        b->setRoundedCorners (true, true, true, true);
    }
    prevPresetButton.setRoundedCorners (true, false, true, false);
    nextPresetButton.setRoundedCorners (false, true, false, true);
    presetDisplay.setRoundedCorners (false, false, false, false);
    slotAButton.setRoundedCorners (true, false, true, false);
    slotBButton.setRoundedCorners (false, true, false, true);
}

void HeaderBar::removeListener (juce::Button::Listener& listener)
{
    for (auto* b : all())
        b->removeListener (&listener);
}

void HeaderBar::place()
{
    namespace L = EditorLayout;
    prevPresetButton.setBounds (L::prevPreset.toRectangle());
    bypassButton.setBounds (L::bypass.toRectangle());
    sidechainButton.setBounds (L::sidechainToggle.toRectangle());
    slotBButton.setBounds (L::slotB.toRectangle());
    slotAButton.setBounds (L::slotA.toRectangle());
    nextPresetButton.setBounds (L::nextPreset.toRectangle());
    presetDisplay.setBounds (L::presetDisplay.toRectangle());
}

void HeaderBar::showActiveSlot (int slot)
{
    // Exactly one button is lit afterwards: 0 selects A, and every other number selects B.
    slotAButton.setSelected (slot == 0);
    slotBButton.setSelected (slot != 0);
}

void HeaderBar::lockPresetHighlights()
{
    for (auto* b : { &prevPresetButton, &presetDisplay, &nextPresetButton })
        b->setHighlightLocked (true);
}

void HeaderBar::releasePresetHighlights()
{
    // Buttons that are not locked are left alone, so a second call, or one with no lock before it,
    // changes nothing.
    for (auto* b : { &prevPresetButton, &presetDisplay, &nextPresetButton })
        if (b->highlightLocked)
            b->setHighlightLocked (false);
}

void HeaderBar::repaintPresetBar()
{
    for (auto* b : { &prevPresetButton, &presetDisplay, &nextPresetButton })
        b->repaint();
}

juce::Rectangle<int> HeaderBar::presetBarArea() const
{
    juce::Rectangle<int> area;
    // Buttons without a size are skipped, so the result is empty until place() has run. The first
    // sized button becomes the area and the next ones widen it: spans of 10 to 40 and 40 to 200
    // give 10 to 200.
    for (const auto* b : { &prevPresetButton, &presetDisplay, &nextPresetButton })
        if (!b->getBounds().isEmpty())
            area = area.isEmpty() ? b->getBounds() : area.getUnion (b->getBounds());
    return area;
}

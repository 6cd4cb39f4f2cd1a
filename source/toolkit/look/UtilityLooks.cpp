/*
 * Paints a dark veil behind a button, as strong as the button's hover amount, and hands out the
 * one shared look that draws nothing.
 */
#include "toolkit/look/UtilityLooks.h"

#include "toolkit/controls/KorvelPanelToggleHitboxButton.h"
#include "toolkit/look/Palette.h"

TransparentButtonLNF& transparentButtonLookAndFeel()
{
    static TransparentButtonLNF look;
    return look;
}

namespace
{
constexpr float veilCornerRadius = 12.0f;
constexpr float veilStrength = 0.8f;  // alpha of the veil at full hover
constexpr float hiddenHover = 0.001f; // at or below this the veil is not drawn at all
} // namespace

std::unique_ptr<KorvelHitboxLNF> KorvelHitboxLNF::create() { return std::make_unique<KorvelHitboxLNF>(); }

void KorvelHitboxLNF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    float amount = 0.0f;

    // For a hit box both flags are ignored: its own hover value decides, so the veil can also be
    // drawn at part strength.
    if (auto* hitbox = dynamic_cast<KorvelPanelToggleHitboxButton*> (&button))
        amount = hitbox->getHover();
    else if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown)
        amount = 1.0f;

    if (amount <= hiddenHover)
        return;

    // A hover of 0.5 gives alpha 0.4, and full hover stops at 0.8, so what lies beneath still
    // shows through.
    g.setColour (KorColours::nearBlack.withAlpha (amount * veilStrength));
    g.fillRoundedRectangle (button.getLocalBounds().toFloat(), veilCornerRadius);
}

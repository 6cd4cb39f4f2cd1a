/*
 * Draws a text button whose look depends on its style and on a highlight that fades over time.
 * Mouse events only start a fade; the timer then moves the highlight and repaints until the fade
 * has finished. Painting goes in layers: styleFillAndText fills the body and chooses the text
 * colour, then paintButton adds the text, the outline and, in the default style, a highlight ring.
 * Setters defined in the class body only store their value, which shows at the next paint.
 */
#include "toolkit/controls/BarButton.h"

#include "platform/Clock.h"
#include "toolkit/look/EmbeddedFonts.h"
#include "toolkit/look/Palette.h"

namespace
{
constexpr int animationTickMs = 16;
constexpr float visibleHighlight = 0.001f; // at or below this the highlight draws nothing
constexpr float modeHighlightStrength = 0.3f;
constexpr float outlineWidth = 2.0f;
constexpr int presetDisplayMinimumPadding = 8;

const juce::Identifier roleProperty { "role" };
const juce::Identifier hoverColourProperty { "hoverARGB" };
const juce::Identifier presetDisplayProperty { "isPresetDisplay" };

// As much of a text as a box of this width can show: the whole text when it fits, else a beginning already wider
// than the box, which the ellipsis shortens exactly as it would the whole text. So a paint costs what can be seen,
// however long the text (a preset path restored from a host can be of any length).
juce::String visiblePart (const juce::String& text, const juce::Font& font, int width)
{
    constexpr int firstLength = 64;
    const auto length = text.length();

    // The length tried doubles each time: a text of 1000 characters is measured at 64, 128, 256
    // and 512, and returned whole if none of these is wider than the box. A text of 64 characters
    // or fewer is returned without measuring.
    for (int partLength = firstLength; partLength < length; partLength *= 2)
        if (auto part = text.substring (0, partLength); EmbeddedFonts::measureTextWidth (part, font) > width)
            return part;

    return text;
}
} // namespace

ToggleColours makeToggleColours (bool on)
{
    if (on)
        return { KorColours::accent, KorColours::white, KorColours::accentHover };

    return { KorColours::flatFill, KorColours::white, KorColours::defaultFill };
}

BarButton::BarButton (const juce::String& name, const juce::Font& buttonFont)
    : juce::Button (name)
    , font (buttonFont)
{
    setButtonText (name);
}

BarButton::~BarButton() { stopTimer(); }

void BarButton::animateHighlightTo (float target)
{
    // The fade starts from the highlight as it is now, so a mouse that leaves halfway through a
    // rise turns it round without a jump.
    highlightFade.start (highlight, juce::jlimit (0.0f, 1.0f, target), korvel::platform::millisecondCounter());
    startTimer (animationTickMs);
}

void BarButton::setHighlightLocked (bool locked)
{
    // A repeated call with the same state must not start the fade again.
    if (locked == highlightLocked)
        return;

    highlightLocked = locked;
    // Once locked, the highlight stays at 1 when the mouse leaves, as mouseExit skips its fade.
    // Unlocking fades it to 0 even while the mouse is over the button.
    animateHighlightTo (locked ? 1.0f : 0.0f);
}

void BarButton::setSelected (bool shouldBeSelected)
{
    if (selected == shouldBeSelected)
        return;

    selected = shouldBeSelected;
    repaint();
}

void BarButton::setCustomColours (juce::Colour fillColour, juce::Colour textColour)
{
    // These colours are used by the flat style alone; the other styles ignore them.
    customFill = fillColour;
    customText = textColour;
    customColours = true;
    repaint();
}

void BarButton::setBlendStyle()
{
    blendStyle = true;
    repaint();
}

void BarButton::setCornerRadius (float radius)
{
    cornerRadius = radius;
    repaint();
}

void BarButton::setRoundedCorners (bool topLeft, bool topRight, bool bottomLeft, bool bottomRight)
{
    corners = { topLeft, topRight, bottomLeft, bottomRight };
    repaint();
}

bool BarButton::hasRoundedCorners() const noexcept
{
    return cornerRadius > 0.0f && (corners.topLeft || corners.topRight || corners.bottomLeft || corners.bottomRight);
}

juce::Path BarButton::outlinePath (juce::Rectangle<float> area, float radius) const
{
    juce::Path path;
    path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), radius, radius,
                              corners.topLeft, corners.topRight, corners.bottomLeft, corners.bottomRight);
    return path;
}

void BarButton::fillShape (juce::Graphics& g, juce::Colour colour) const
{
    g.setColour (colour);
    const auto area = getLocalBounds().toFloat();

    if (hasRoundedCorners())
        g.fillPath (outlinePath (area, cornerRadius));
    else
        g.fillRect (area);
}

void BarButton::mouseEnter (const juce::MouseEvent& event)
{
    juce::Button::mouseEnter (event);
    animateHighlightTo (1.0f);
}

void BarButton::mouseExit (const juce::MouseEvent& event)
{
    juce::Button::mouseExit (event);

    if (!highlightLocked)
        animateHighlightTo (0.0f);
}

void BarButton::mouseDown (const juce::MouseEvent& event)
{
    // Runs before the buttons are told apart, so a right press lights the button too.
    animateHighlightTo (1.0f);

    if (event.mods.isRightButtonDown())
    {
        // The base class never sees a right press, so its release must be held back as well. The
        // flag is set before the callback, so a release that arrives while the callback is still
        // running is swallowed too.
        rightClickSwallowed = true;

        if (onRightClick)
            onRightClick (event);

        return;
    }

    // Clears a flag left over from a right press whose release never came, which would otherwise
    // swallow this press's release.
    rightClickSwallowed = false;
    juce::Button::mouseDown (event);
}

void BarButton::mouseUp (const juce::MouseEvent& event)
{
    if (rightClickSwallowed)
    {
        rightClickSwallowed = false;
        return;
    }

    juce::Button::mouseUp (event);
}

void BarButton::timerCallback()
{
    // The value comes from the clock and not from a count of ticks, so a late tick does not
    // lengthen the fade. One reading serves both calls, so the timer stops only after the value
    // for that same moment has been stored.
    const auto now = korvel::platform::millisecondCounter();
    highlight = highlightFade.valueAt (now);

    if (highlightFade.finishedAt (now))
        stopTimer();

    repaint();
}

// Fills the body in the button's style and returns the colour its text is drawn in.
juce::Colour BarButton::styleFillAndText (juce::Graphics& g, bool enabled, bool on) const
{
    const auto lightWhenOn = enabled && (on || lightText) ? KorColours::lightText : KorColours::nearBlack;

    // The order of these tests decides between styles when several are set: the mode role goes
    // before flat, flat before blend, and the default fill is what remains.
    if (getProperties()[roleProperty].toString() == "mode")
    {
        fillShape (g, on ? KorColours::accent : KorColours::modeButtonFill);

        // At a highlight of 0.5 the white overlay has an alpha of 0.15. A disabled button gets
        // none, whatever its highlight.
        if (enabled && highlight > visibleHighlight)
            fillShape (g, KorColours::white.withAlpha (highlight * modeHighlightStrength));

        return lightWhenOn;
    }

    if (flatStyle)
    {
        auto fill = customColours ? customFill : KorColours::flatFill;
        const auto textColour = customColours ? customText : KorColours::white;
        const auto* hoverValue = getProperties().getVarPointer (hoverColourProperty);
        // An opaque colour can be held as a negative int; the cast to uint32 keeps its bits, so -1
        // becomes 0xffffffff, opaque white.
        const auto hover = hoverValue != nullptr ? juce::Colour ((juce::uint32) (int) *hoverValue) : KorColours::accent;

        if (enabled && (hoverTint || hoverValue != nullptr) && highlight > visibleHighlight)
            fill = fill.interpolatedWith (hover, juce::jmin (highlight, 1.0f));

        fillShape (g, fill);

        if (!enabled)
            return KorColours::nearBlack;

        // In the flat style lightText overrides a custom text colour.
        return lightText ? KorColours::white : textColour;
    }

    if (blendStyle)
    {
        const auto amount = enabled ? juce::jlimit (0.0f, 1.0f, highlight) : 0.0f;
        fillShape (g, KorColours::blendLow.interpolatedWith (KorColours::defaultFill, amount));
        return lightWhenOn;
    }

    fillShape (g, KorColours::defaultFill);
    return lightWhenOn;
}

void BarButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto enabled = isEnabled();
    const auto on = getToggleState() || selected;
    const auto width = getWidth(), height = getHeight();

    g.setColour (styleFillAndText (g, enabled, on));
    g.setFont (font);

    const auto shown = visiblePart (getButtonText(), font, width);

    auto padding = textPadding;
    // Measuring the shortened text gives the same answer as the whole, since visiblePart cuts only
    // to a piece that is already wider than the button.
    if ((bool) getProperties()[presetDisplayProperty] && EmbeddedFonts::measureTextWidth (shown, font) > width)
        padding = juce::jmax (padding, presetDisplayMinimumPadding);

    // Takes the padding off each side and stops at 0: a width of 100 with padding 8 leaves 84, a
    // width of 10 leaves 0.
    const auto textWidth = juce::jmax (juce::jmax (width - padding, 0) - padding, 0);
    g.drawText (shown, juce::Rectangle<int> { padding, 0, textWidth, height }, juce::Justification { justification },
                true);

    if (drawOutline)
    {
        // The stroke is 2 pixels wide and centred on its path, so an inset of 1 keeps it inside
        // the button. The corner radius shrinks by the same amount, 12 to 11, to follow the curve
        // of the fill.
        const juce::Rectangle<float> area { 1.0f, 1.0f, (float) juce::jmax (width - 2, 0),
                                            (float) juce::jmax (height - 2, 0) };
        juce::Path path;

        if (hasRoundedCorners())
            path = outlinePath (area, juce::jmax (cornerRadius - 1.0f, 0.0f));
        else
            path.addRectangle (area);

        g.setColour (KorColours::nearBlack);
        g.strokePath (
            path, juce::PathStrokeType { outlineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
    }

    // Must agree with the style tests in styleFillAndText; a style added there needs excluding
    // here, or it gets the ring as well.
    const auto defaultStyle = getProperties()[roleProperty].toString() != "mode" && !flatStyle && !blendStyle;

    if (defaultStyle && highlight > visibleHighlight)
    {
        // The cast picks the overload that takes alpha as a byte: a highlight of 0.5 gives 127.5,
        // rounded to 128.
        g.setColour (KorColours::white.withAlpha ((juce::uint8) std::lround (255.0f * highlight)));
        // In the rounded case the line is centred on this path, so half a pixel of inset puts it
        // on the outermost pixels, with radius 12 becoming 11.5.
        const juce::Rectangle<float> ring { 0.5f, 0.5f, (float) juce::jmax (width - 1, 0),
                                            (float) juce::jmax (height - 1, 0) };

        if (hasRoundedCorners())
            g.strokePath (outlinePath (ring, juce::jmax (cornerRadius - 0.5f, 0.0f)), juce::PathStrokeType { 1.0f });
        else
            g.drawRect (ring, 1.0f);
    }
}

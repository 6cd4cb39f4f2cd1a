/*
 * Makes typefaces from font data built into the binary and hands out fonts that use them. Each of
 * the four faces is created on first request, kept in a function-local static and shared from then
 * on. The font helpers go through makeFont, which loads all four faces first, while
 * findEmbeddedTypeface maps an arbitrary font to one of them. Text widths are measured from
 * laid-out glyphs.
 */
#include "toolkit/look/EmbeddedFonts.h"

#include <BinaryData.h>

namespace EmbeddedFonts
{
namespace
{
// Holds one extra reference that is never given back, so the typeface outlives every static destructor.
juce::Typeface* makeEverlasting (const char* data, int size)
{
    auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

    // The local pointer drops its reference on return, so the extra one has to be taken before
    // that for the raw pointer to stay valid. Data that cannot be read gives null.
    if (typeface != nullptr)
        typeface->incReferenceCount();

    return typeface.get();
}

juce::Font makeFont (const juce::String& family, float height, int styleFlags, const juce::Typeface::Ptr& typeface,
                     bool fallback)
{
    preloadTypefaces();

    // A typeface brings its own family and style, so the name is only what is left when it could not be made.
    const auto options = typeface != nullptr ? juce::FontOptions {}.withHeight (height).withTypeface (typeface)
                                             : juce::FontOptions { family, height, styleFlags };
    // With fallback on, characters missing from the face are drawn from another font.
    return juce::Font { options.withFallbackEnabled (fallback) };
}
} // namespace

juce::Typeface::Ptr montserratMedium()
{
    // Initialised once, even with several threads calling. A null result is kept as well, so a
    // failed load is not tried again.
    static juce::Typeface* const typeface
        = makeEverlasting (BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize);
    return typeface;
}

juce::Typeface::Ptr montserratLight()
{
    static juce::Typeface* const typeface
        = makeEverlasting (BinaryData::MontserratLight_ttf, BinaryData::MontserratLight_ttfSize);
    return typeface;
}

juce::Typeface::Ptr montserratBold()
{
    static juce::Typeface* const typeface
        = makeEverlasting (BinaryData::MontserratBold_ttf, BinaryData::MontserratBold_ttfSize);
    return typeface;
}

juce::Typeface::Ptr jostBlack()
{
    static juce::Typeface* const typeface = makeEverlasting (BinaryData::JostBlack_ttf, BinaryData::JostBlack_ttfSize);
    return typeface;
}

const juce::String& familyMontserrat()
{
    static const juce::String name { "Montserrat" };
    return name;
}

const juce::String& familyMontserratLight()
{
    static const juce::String name { "Montserrat Light" };
    return name;
}

const juce::String& familyJost()
{
    static const juce::String name { "Jost" };
    return name;
}

void preloadTypefaces()
{
    montserratMedium();
    montserratLight();
    montserratBold();
    jostBlack();
}

// Falls back to the medium Montserrat face for unknown families. The family name is compared in
// lower case, but the style check for "Bold" is case-sensitive.
juce::Typeface::Ptr findEmbeddedTypeface (const juce::Font& font)
{
    preloadTypefaces();

    const auto name = font.getTypefaceName().toLowerCase();

    if (name.contains ("montserrat"))
    {
        // Tested before the weight, so a light family with a bold style still draws light.
        if (name.contains ("light"))
            return montserratLight();

        // Any bold weight ("Semi Bold", "Extra Bold") draws with the one bold face we ship.
        return font.getTypefaceStyle().contains ("Bold") ? montserratBold() : montserratMedium();
    }

    if (name.contains ("jost"))
        return jostBlack();

    return montserratMedium();
}

juce::Font mediumFont (float height)
{
    return makeFont (familyMontserrat(), height, juce::Font::plain, montserratMedium(), true);
}

juce::Font mediumFontNoFallback (float height)
{
    return makeFont (familyMontserrat(), height, juce::Font::plain, montserratMedium(), false);
}

juce::Font boldFont (float height)
{
    return makeFont (familyMontserrat(), height, juce::Font::bold, montserratBold(), true);
}

juce::Font boldFontNoFallback (float height)
{
    return makeFont (familyMontserrat(), height, juce::Font::bold, montserratBold(), false);
}

juce::Font lightFont (float height)
{
    return makeFont (familyMontserratLight(), height, juce::Font::plain, montserratLight(), true);
}

juce::Font jostFont (float height) { return makeFont (familyJost(), height, juce::Font::plain, jostBlack(), false); }

int measureTextWidth (const juce::String& text, const juce::FontOptions& options)
{
    return measureTextWidth (text, juce::Font { options });
}

// The width limit is far beyond real text, so nothing is cut off. Whitespace glyphs are left out
// of the box: spaces at the ends add nothing, and text of spaces alone measures 0. Rounding up
// turns 41.2 into 42, so the text fits the returned width.
int measureTextWidth (const juce::String& text, const juce::Font& font)
{
    constexpr float unlimitedWidth = 1.0e10f;

    juce::GlyphArrangement glyphs;
    glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, unlimitedWidth, false);
    const auto box = glyphs.getBoundingBox (0, glyphs.getNumGlyphs(), false);
    return (int) std::ceil (box.getWidth());
}
} // namespace EmbeddedFonts

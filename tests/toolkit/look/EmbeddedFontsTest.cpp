/*
 * Checks that fonts end up on the embedded typefaces, comparing typeface pointers so that an equal
 * copy made elsewhere would not pass. The name lookup is asked directly and through two looks,
 * which must agree with it. The ready-made font functions are then checked for typeface, height
 * and fallback, and the width measurement for its handling of spaces. Expected values come from
 * the same accessors the code under test uses, so they rely on those returning one lasting object.
 */
#include "toolkit/look/EmbeddedFonts.h"
#include "toolkit/look/LookAndFeels.h"

#include <gtest/gtest.h>

namespace
{
juce::Font fontNamed (const juce::String& name, const juce::String& style)
{
    return juce::Font { juce::FontOptions { name, style, 14.0f } };
}
} // namespace

TEST (EmbeddedFonts, AllFourTypefacesAreMadeFromTheEmbeddedFiles)
{
    // Null has to stop the test here, since two null pointers would pass the sameness check
    // further down.
    ASSERT_NE (EmbeddedFonts::montserratMedium(), nullptr);
    ASSERT_NE (EmbeddedFonts::montserratLight(), nullptr);
    ASSERT_NE (EmbeddedFonts::montserratBold(), nullptr);
    ASSERT_NE (EmbeddedFonts::jostBlack(), nullptr);

    // Made once: every later call gives the same object.
    EXPECT_EQ (EmbeddedFonts::montserratBold(), EmbeddedFonts::montserratBold());
    EXPECT_NE (EmbeddedFonts::montserratBold(), EmbeddedFonts::montserratMedium());
}

TEST (EmbeddedFonts, FontsAskedForByNameAreDrawnWithTheRightEmbeddedTypeface)
{
    struct Case
    {
        const char* name;
        const char* style;
        juce::Typeface::Ptr expected;
    };

    // "Jost Montserrat" holds both family names and must give Montserrat, so that name has to win
    // over Jost. "Arial" holds neither and shows that medium is the answer for unknown families.
    const Case cases[] {
        { "Montserrat Light", "Bold", EmbeddedFonts::montserratLight() }, // light wins over a bold style
        { "MONTSERRAT", "Regular", EmbeddedFonts::montserratMedium() },   // the name is compared lower-cased
        { "Montserrat", "Semi Bold", EmbeddedFonts::montserratBold() },
        { "Montserrat", "bold", EmbeddedFonts::montserratMedium() }, // the style is compared as written
        { "Jost Montserrat", "Regular", EmbeddedFonts::montserratMedium() },
        { "jost", "Bold", EmbeddedFonts::jostBlack() },
        { "Arial", "Regular", EmbeddedFonts::montserratMedium() },
    };

    KorGlobalLNF global;
    PlumoLookAndFeel plumo;

    for (const auto& c : cases)
    {
        const auto font = fontNamed (c.name, c.style);
        EXPECT_EQ (EmbeddedFonts::findEmbeddedTypeface (font), c.expected) << c.name << " / " << c.style;
        EXPECT_EQ (global.getTypefaceForFont (font), c.expected) << c.name << " / " << c.style;
        EXPECT_EQ (plumo.getTypefaceForFont (font), c.expected) << c.name << " / " << c.style;
    }

    // JUCE's own default font is drawn in an embedded face too.
    const juce::Font defaultFont { juce::FontOptions { 14.0f } };
    EXPECT_EQ (plumo.getTypefaceForFont (defaultFont), EmbeddedFonts::montserratMedium());
}

TEST (EmbeddedFonts, FontFunctionsCarryTheirTypefaceHeightAndFallback)
{
    struct Case
    {
        juce::Font font;
        juce::Typeface::Ptr typeface;
        bool fallback;
    };

    const Case cases[] {
        { EmbeddedFonts::mediumFont (13.0f), EmbeddedFonts::montserratMedium(), true },
        { EmbeddedFonts::mediumFontNoFallback (13.0f), EmbeddedFonts::montserratMedium(), false },
        { EmbeddedFonts::boldFont (13.0f), EmbeddedFonts::montserratBold(), true },
        { EmbeddedFonts::boldFontNoFallback (13.0f), EmbeddedFonts::montserratBold(), false },
        { EmbeddedFonts::lightFont (13.0f), EmbeddedFonts::montserratLight(), true },
        { EmbeddedFonts::jostFont (13.0f), EmbeddedFonts::jostBlack(), false },
    };

    for (const auto& c : cases)
    {
        // Pointer equality shows that the font resolves to the embedded object itself and not to a
        // system face of the same name.
        EXPECT_EQ (c.font.getTypefacePtr(), c.typeface) << c.typeface->getName();
        EXPECT_FLOAT_EQ (c.font.getHeight(), 13.0f);
        EXPECT_EQ (c.font.getFallbackEnabled(), c.fallback) << c.typeface->getName();
    }
}

TEST (EmbeddedFonts, TextWidthIsMeasuredInWholePixelsWithoutTrailingSpace)
{
    const auto options = juce::FontOptions { "Montserrat", 16.0f, juce::Font::plain };

    EXPECT_EQ (EmbeddedFonts::measureTextWidth ({}, options), 0);
    EXPECT_EQ (EmbeddedFonts::measureTextWidth ("   ", options), 0);

    const auto word = EmbeddedFonts::measureTextWidth ("SNARE", options);
    EXPECT_GT (word, 0);
    EXPECT_EQ (EmbeddedFonts::measureTextWidth ("SNARE   ", options), word);
    // Spaces inside the text do count: two words of w pixels plus the gap must come to more than
    // 2w, while the trailing spaces above added nothing.
    EXPECT_GT (EmbeddedFonts::measureTextWidth ("SNARE SNARE", options), 2 * word);
}

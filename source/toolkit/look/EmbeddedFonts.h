#pragma once

#include <juce_graphics/juce_graphics.h>

// The four typefaces compiled into the plug-in, and the fonts that every text of the interface is set in.
// Each typeface is parsed once per process, on first use, and then kept until the process ends: it is never
// released, not even when the module unloads, because the framework that made it may already be gone by then.
namespace EmbeddedFonts
{
juce::Typeface::Ptr montserratMedium();
juce::Typeface::Ptr montserratLight();
juce::Typeface::Ptr montserratBold();
juce::Typeface::Ptr jostBlack();

const juce::String& familyMontserrat();
const juce::String& familyMontserratLight();
const juce::String& familyJost();

void preloadTypefaces();

// Which embedded typeface draws a font asked for by name: "montserrat" before "jost", "light" before bold.
// Null only when the chosen typeface could not be made.
juce::Typeface::Ptr findEmbeddedTypeface (const juce::Font& font);

juce::Font mediumFont (float height);
juce::Font mediumFontNoFallback (float height);
juce::Font boldFont (float height);
juce::Font boldFontNoFallback (float height);
juce::Font lightFont (float height);
juce::Font jostFont (float height);

// The width in whole pixels of a text set on one line, whitespace not counted.
int measureTextWidth (const juce::String& text, const juce::FontOptions& options);
int measureTextWidth (const juce::String& text, const juce::Font& font);
} // namespace EmbeddedFonts

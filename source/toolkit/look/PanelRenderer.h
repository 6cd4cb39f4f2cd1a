#pragma once

#include "toolkit/look/Palette.h"

#include <juce_graphics/juce_graphics.h>

// How a raised panel looks: two soft shadow layers, a vertical gradient body, a light band at the top, a dark
// band at the bottom and a thin outline. A default record is fully transparent; the two styles below fill it.
struct PanelStyle
{
    juce::Colour shadowColour1 { KorColours::transparent }; // its alpha is the layer's strength
    int shadowBlur1 = 52;                                   // blur radius, pixels
    float shadowSpread1 = 8.0f;                             // growth beyond the panel on every side, pixels
    float shadowOffsetY1 = 16.0f;                           // downward offset, pixels

    juce::Colour shadowColour2 { KorColours::transparent };
    int shadowBlur2 = 28;
    float shadowSpread2 = 2.0f;
    float shadowOffsetY2 = 3.0f;

    juce::Colour fillTop { KorColours::transparent };
    juce::Colour fillBottom { KorColours::transparent };
    juce::Colour outline { KorColours::transparent };
    juce::Colour highlight { KorColours::transparent }; // top of the light band
    juce::Colour shade { KorColours::transparent };     // bottom of the dark band

    float cornerRadius = 18.0f;
    float outlineThickness = 1.0f;
};

// Draws the raised surfaces of the interface: side panels, overlays, dialogs and the preset browser.
// Message thread only: the shadow images are blurred once each and kept in a process-wide cache that is never
// emptied, so that a shadow is paid for on its first paint only.
namespace PanelRenderer
{
PanelStyle defaultPanelStyle();
PanelStyle calloutPanelStyle (juce::Colour accent);

// Everything, shadows included, stays inside the panel's rounded rectangle.
void drawPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const PanelStyle& style);

// One shadow layer, painted as a mask in the current brush: the colour's alpha sets the strength.
void drawShadowLayer (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius, juce::Colour colour,
                      int blur, float spread, float offsetY);

const juce::Image& getCachedShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blur);

// A rounded rectangle of width x height in the colour, blurred, inside a transparent margin wide enough to hold
// the blur (2 * blur + 6 pixels on every side).
juce::Image createShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blur);

int shadowPadding (int blur) noexcept;
size_t shadowCacheSize();
} // namespace PanelRenderer

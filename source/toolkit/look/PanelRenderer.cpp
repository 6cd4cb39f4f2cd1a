#include "toolkit/look/PanelRenderer.h"

#include "processing/dsp/Rounding.h"
#include "toolkit/look/Palette.h"
#include "toolkit/look/StackBlur.h"

#include <cmath>
#include <map>
#include <tuple>

namespace PanelRenderer
{
namespace
{
constexpr int minimumBlur = 2;
constexpr int maximumBlur = 254;
constexpr float outlineInset = 0.5f; // half a pixel, so a 1-pixel stroke lands on whole pixels
constexpr float bandInset = 1.5f;    // the bands stay clear of the outline
constexpr float lightBandShare = 0.46f;
constexpr float darkBandShare = 0.52f;

using korvel::dsp::roundHalfAwayFromZero;

// The styles' shadows, bands and outlines are black or white at a given alpha byte.
juce::Colour blackAt (int alpha) { return KorColours::black.withAlpha ((juce::uint8) alpha); }
juce::Colour whiteAt (int alpha) { return KorColours::white.withAlpha ((juce::uint8) alpha); }

// Lightening and darkening as the styles are defined: per channel, in single precision, cut toward zero.
juce::uint8 lightenChannel (juce::uint8 c, float k) noexcept
{
    const float factor = 1.0f / (1.0f + k);
    return (juce::uint8) (255.0f - (255.0f - (float) c) * factor);
}

juce::uint8 darkenChannel (juce::uint8 c, float k) noexcept
{
    const float factor = 1.0f / (1.0f + k);
    return (juce::uint8) ((float) c * factor);
}

juce::Colour lightened (juce::Colour c, float k, juce::uint8 alpha)
{
    return juce::Colour (lightenChannel (c.getRed(), k), lightenChannel (c.getGreen(), k),
                         lightenChannel (c.getBlue(), k), alpha);
}

juce::Colour darkened (juce::Colour c, float k, juce::uint8 alpha)
{
    return juce::Colour (darkenChannel (c.getRed(), k), darkenChannel (c.getGreen(), k), darkenChannel (c.getBlue(), k),
                         alpha);
}

// width, height, corner radius in hundredths, blur, ARGB: each compared as a signed int.
using ShadowKey = std::tuple<int, int, int, int, int>;

std::map<ShadowKey, juce::Image>& shadowCache()
{
    // Deliberately never freed: it serves every window of the process, and at unload nothing may be left to
    // tear down after the framework itself has gone.
    static auto* const cache = new std::map<ShadowKey, juce::Image>();
    return *cache;
}
} // namespace

PanelStyle defaultPanelStyle()
{
    PanelStyle s;
    s.shadowColour1 = blackAt (122);
    s.shadowBlur1 = 52;
    s.shadowSpread1 = 8.0f;
    s.shadowOffsetY1 = 16.0f;
    s.shadowColour2 = blackAt (59);
    s.shadowBlur2 = 32;
    s.shadowSpread2 = 4.0f;
    s.shadowOffsetY2 = 5.0f;
    s.fillTop = KorColours::panelFillTop;
    s.fillBottom = KorColours::panelFillBottom;
    s.outline = whiteAt (51);
    s.highlight = whiteAt (26);
    s.shade = blackAt (61);
    s.cornerRadius = 18.0f;
    s.outlineThickness = 1.0f;
    return s;
}

PanelStyle calloutPanelStyle (juce::Colour accent)
{
    PanelStyle s;
    s.shadowColour1 = blackAt (76);
    s.shadowBlur1 = 36;
    s.shadowSpread1 = 5.0f;
    s.shadowOffsetY1 = 10.0f;
    s.shadowColour2 = lightened (accent, 0.24f, 36);
    s.shadowBlur2 = 24;
    s.shadowSpread2 = 2.0f;
    s.shadowOffsetY2 = 2.0f;
    s.fillTop = lightened (accent, 0.16f, 230);
    s.fillBottom = darkened (accent, 0.24f, 214);
    s.outline = whiteAt (46);
    s.highlight = whiteAt (8);
    s.shade = blackAt (46);
    s.cornerRadius = 18.0f;
    s.outlineThickness = 1.0f;
    return s;
}

void drawPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const PanelStyle& style)
{
    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const auto r = style.cornerRadius;

    juce::Path shape;
    shape.addRoundedRectangle (x, y, w, h, r);

    juce::Graphics::ScopedSaveState clipped { g };
    g.reduceClipRegion (shape);

    drawShadowLayer (g, bounds, r, style.shadowColour1, style.shadowBlur1, style.shadowSpread1, style.shadowOffsetY1);
    drawShadowLayer (g, bounds, r, style.shadowColour2, style.shadowBlur2, style.shadowSpread2, style.shadowOffsetY2);

    g.setGradientFill (juce::ColourGradient { style.fillTop, x, y, style.fillBottom, x, y + h, false });
    g.fillRoundedRectangle (bounds, r);

    const auto ix = x + bandInset, iy = y + bandInset;
    const auto iw = juce::jmax (w - 2.0f * bandInset, 0.0f), ih = juce::jmax (h - 2.0f * bandInset, 0.0f);
    const auto cx = ix + iw * 0.5f;

    const auto lightHeight = juce::jmin (ih, h * lightBandShare);
    g.setGradientFill (juce::ColourGradient { style.highlight, cx, iy, style.highlight.withAlpha ((juce::uint8) 0), cx,
                                              iy + lightHeight, false });
    g.fillRect (juce::Rectangle<float> { ix, iy, iw, lightHeight });

    const auto darkHeight = juce::jmin (ih, h * darkBandShare);
    const auto darkTop = iy + ih - darkHeight;
    g.setGradientFill (juce::ColourGradient { style.shade.withAlpha ((juce::uint8) 0), cx, darkTop, style.shade, cx,
                                              darkTop + darkHeight, false });
    g.fillRect (juce::Rectangle<float> { ix, darkTop, iw, darkHeight });

    g.setColour (style.outline);
    g.drawRoundedRectangle (x + outlineInset, y + outlineInset, juce::jmax (w - 1.0f, 0.0f),
                            juce::jmax (h - 1.0f, 0.0f), r, style.outlineThickness);
}

void drawShadowLayer (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius, juce::Colour colour,
                      int blur, float spread, float offsetY)
{
    if (colour.getAlpha() == 0)
        return;

    const auto b = juce::jmax (blur, minimumBlur);
    const auto pad = shadowPadding (b);

    const auto sw = juce::jmax (roundHalfAwayFromZero (juce::jmax (bounds.getWidth() + 2.0f * spread, 0.0f)), 1);
    const auto sh = juce::jmax (roundHalfAwayFromZero (juce::jmax (bounds.getHeight() + 2.0f * spread, 0.0f)), 1);
    const auto& image = getCachedShadowImage (sw, sh, cornerRadius, colour, b);

    const auto px = roundHalfAwayFromZero (bounds.getX() - spread);
    const auto py = roundHalfAwayFromZero (bounds.getY() - spread + offsetY);

    if (!image.isValid() || g.getClipBounds().isEmpty())
        return;

    // The image is only a mask: what shows is the brush the caller is painting with.
    juce::Graphics::ScopedSaveState masked { g };
    g.reduceClipRegion (image, juce::AffineTransform::translation ((float) (px - pad), (float) (py - pad)));
    g.fillAll();
}

const juce::Image& getCachedShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blur)
{
    width = juce::jmax (width, 1);
    height = juce::jmax (height, 1);
    blur = juce::jmax (blur, minimumBlur);

    const ShadowKey key { width, height, roundHalfAwayFromZero (cornerRadius * 100.0f), blur, (int) colour.getARGB() };
    auto& cache = shadowCache();

    if (auto found = cache.find (key); found != cache.end())
        return found->second;

    return cache.emplace (key, createShadowImage (width, height, cornerRadius, colour, blur)).first->second;
}

juce::Image createShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blur)
{
    width = juce::jmax (width, 1);
    height = juce::jmax (height, 1);
    const auto pad = shadowPadding (blur);

    // Held in plain memory rather than on a graphics device: the cache outlives every window and may outlive a
    // shutdown of the framework between two of them, and a mask needs nothing from the device.
    juce::Image image { juce::Image::ARGB, width + 2 * pad, height + 2 * pad, true, juce::SoftwareImageType {} };

    {
        juce::Graphics g { image };
        g.setColour (colour);
        g.fillRoundedRectangle ((float) pad, (float) pad, (float) width, (float) height, cornerRadius);
    }

    if (image.isValid() && blur > 0)
        stackBlur (image, juce::jlimit (minimumBlur, maximumBlur, blur));

    return image;
}

int shadowPadding (int blur) noexcept { return juce::jmax (2 * blur + 6, 6); }

size_t shadowCacheSize() { return shadowCache().size(); }
} // namespace PanelRenderer

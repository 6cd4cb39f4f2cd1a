/*
 * Checks the panel painter in three parts: the colours derived for a style, the cache of blurred
 * shadow images, and the pixels of a finished panel. Painting a panel fills the cache, and asking
 * for a shadow with the same size, radius, colour and blur must then find the stored image. The
 * cache outlives a single test, so the tests compare its size before and after a step and do not
 * expect fixed totals.
 */
#include "toolkit/look/PanelRenderer.h"
#include "toolkit/ControlDriver.h"

#include <gtest/gtest.h>

using namespace testing_toolkit;

namespace
{
PanelStyle infoPanelStyle()
{
    auto style = PanelRenderer::defaultPanelStyle();
    style.cornerRadius = 12.0f;
    return style;
}

// The image starts fully transparent, so alpha in the result comes from drawPanel alone.
juce::Image paintPanel (juce::Rectangle<float> bounds, const PanelStyle& style, int width, int height)
{
    juce::Image image { juce::Image::ARGB, width, height, true };
    juce::Graphics g { image };
    g.setColour (juce::Colours::black); // what a component's paint starts with
    PanelRenderer::drawPanel (g, bounds, style);
    return image;
}
} // namespace

TEST (PanelRenderer, CalloutStyleLightensAndDarkensTheAccentByCutting)
{
    // Each channel of the accent is 0x4C = 76, and 179 is its distance to 255. Lightening divides
    // that distance, darkening divides the channel itself. The results 110, 100 and 61 are 0x6E,
    // 0x64 and 0x3D; rounding to nearest would give 111 and 101 for the first two.
    const auto style = PanelRenderer::calloutPanelStyle (juce::Colour (0xFF4C4C4C));

    // 255 - 179 / 1.24 = 110.6 -> 110; 255 - 179 / 1.16 = 100.7 -> 100; 76 / 1.24 = 61.3 -> 61.
    EXPECT_EQ (style.shadowColour2.getARGB(), 0x246E6E6Eu);
    EXPECT_EQ (style.fillTop.getARGB(), 0xE6646464u);
    EXPECT_EQ (style.fillBottom.getARGB(), 0xD63D3D3Du);
    EXPECT_EQ (style.shadowBlur1, 36);
    EXPECT_EQ (style.outline.getARGB(), 0x2EFFFFFFu);
}

TEST (PanelRenderer, EachDistinctShadowIsBlurredOnceAndSizedToHoldItsBlur)
{
    const auto style = infoPanelStyle();
    const juce::Rectangle<float> bounds { 0.0f, 0.0f, 240.0f, 288.0f };

    paintPanel (bounds, style, 240, 288);
    // Taken after the first paint as the baseline, since other tests may already have added
    // shadows.
    const auto entries = PanelRenderer::shadowCacheSize();

    // Layer 1: the panel grown by 8 on every side, blur 52, pad 2 x 52 + 6 = 110.
    const auto& first = PanelRenderer::getCachedShadowImage (256, 304, 12.0f, style.shadowColour1, 52);
    // 240 + 2 x 8 = 256 wide, and 256 + 2 x 110 = 476 with the padding. The height goes the same
    // way: 288 + 16 = 304, then 304 + 220 = 524.
    EXPECT_EQ (first.getWidth(), 476);
    EXPECT_EQ (first.getHeight(), 524);

    // Layer 2: grown by 4, blur 32, pad 70.
    const auto& second = PanelRenderer::getCachedShadowImage (248, 296, 12.0f, style.shadowColour2, 32);
    EXPECT_EQ (second.getWidth(), 388);
    EXPECT_EQ (second.getHeight(), 436);
    EXPECT_EQ (PanelRenderer::shadowCacheSize(), entries) << "both layers were already cached by the paint";

    // The same panel again, and one whose radius differs by less than 0.005, reuse the same images.
    paintPanel (bounds, style, 240, 288);
    auto nearlyTheSame = style;
    nearlyTheSame.cornerRadius = 12.004f;
    paintPanel (bounds, nearlyTheSame, 240, 288);
    EXPECT_EQ (PanelRenderer::shadowCacheSize(), entries);
    // Compares addresses, not pixels: the slightly different radius must lead to the very same
    // stored image, and the earlier reference must still hold after the paints in between.
    EXPECT_EQ (&PanelRenderer::getCachedShadowImage (256, 304, 12.004f, style.shadowColour1, 52), &first);

    auto taller = style;
    // The new height gives shadows 316 and 308 high where the earlier ones were 304 and 296, so
    // neither layer finds a stored image.
    paintPanel ({ 0.0f, 0.0f, 240.0f, 300.0f }, taller, 240, 300);
    EXPECT_EQ (PanelRenderer::shadowCacheSize(), entries + 2) << "a new size adds both layers and keeps the old";
}

TEST (PanelRenderer, ShadowImageIsABlurredRoundedRectangleInsideItsPadding)
{
    const auto image = PanelRenderer::createShadowImage (40, 30, 6.0f, juce::Colour (0xFF000000), 4);
    const auto pad = PanelRenderer::shadowPadding (4);
    // 2 x 4 + 6 = 14, the same rule as for the larger blurs. The image is then 40 + 28 = 68 wide.
    ASSERT_EQ (pad, 14);
    ASSERT_EQ (image.getWidth(), 40 + 2 * pad);
    keepPicture (image, "shadow-40x30-blur4");

    EXPECT_EQ (image.getPixelAt (pad + 20, pad + 15).getAlpha(), 255) << "the middle stays solid";
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0) << "the blur does not reach the padding's outer part";

    // Across the left edge the alpha rises smoothly through the blur's width.
    const auto outside = image.getPixelAt (pad - 3, pad + 15).getAlpha();
    const auto edge = image.getPixelAt (pad, pad + 15).getAlpha();
    const auto inside = image.getPixelAt (pad + 3, pad + 15).getAlpha();
    EXPECT_LT (outside, edge);
    EXPECT_LT (edge, inside);
    EXPECT_GT (outside, 0);
    // Still below full alpha 3 pixels inside the edge, so the blur works inwards as well as
    // outwards.
    EXPECT_LT (inside, 255);
}

TEST (PanelRenderer, NothingIsDrawnOutsideThePanelsRoundedShape)
{
    const auto style = infoPanelStyle();
    // Leaves 40 empty pixels on each side of the panel, where a shadow that was not clipped to the
    // panel's shape would show.
    const juce::Rectangle<float> bounds { 40.0f, 40.0f, 240.0f, 288.0f };
    const auto picture = paintPanel (bounds, style, 320, 368);
    keepPicture (picture, "panel-default-240x288");

    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            // Tests the pixel's centre, so column 39 (centre 39.5) counts as outside and column 40
            // (centre 40.5) as inside.
            if (!bounds.contains ((float) x + 0.5f, (float) y + 0.5f))
            {
                // An assert ends the test at the first stray pixel instead of reporting thousands
                // of them.
                ASSERT_EQ (picture.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
            }
        }

    EXPECT_EQ (picture.getPixelAt (40, 40).getAlpha(), 0) << "the corner is rounded off";
    EXPECT_GT (picture.getPixelAt (160, 184).getAlpha(), 200) << "the body is nearly opaque";

    // The outline is lighter than the body just inside it, and the dark band makes the bottom darker than the top.
    const auto outline = picture.getPixelAt (160, 40);
    const auto body = picture.getPixelAt (160, 50);
    EXPECT_GT (outline.getBrightness(), body.getBrightness());
    EXPECT_GT (picture.getPixelAt (160, 44).getBrightness(), picture.getPixelAt (160, 322).getBrightness());
}

TEST (PanelRenderer, TransparentShadowsAreSkipped)
{
    auto style = infoPanelStyle();
    style.shadowColour1 = juce::Colour (0x00000000);
    // Red with zero alpha, next to black with zero alpha, shows that the alpha decides the skip
    // and not the colour as a whole.
    style.shadowColour2 = juce::Colour (0x00FF0000);
    style.shadowBlur1 = 77; // a blur no other test uses, so a cached image would have to be new

    const auto before = PanelRenderer::shadowCacheSize();
    paintPanel ({ 0.0f, 0.0f, 123.0f, 45.0f }, style, 123, 45);
    EXPECT_EQ (PanelRenderer::shadowCacheSize(), before);

    // Without shadows the panel's centre is the body gradient alone, here over transparency.
    auto bare = PanelStyle {};
    // Equal ends make the gradient flat and full alpha avoids rounding from translucency, so the
    // centre can be compared exactly.
    bare.fillTop = bare.fillBottom = juce::Colour (0xFF204060);
    const auto picture = paintPanel ({ 0.0f, 0.0f, 100.0f, 100.0f }, bare, 100, 100);
    EXPECT_EQ (picture.getPixelAt (50, 50), juce::Colour (0xFF204060));
}

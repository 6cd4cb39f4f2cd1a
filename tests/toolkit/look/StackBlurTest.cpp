#include "toolkit/look/StackBlur.h"

#include <gtest/gtest.h>

using PanelRenderer::blurDivisionFor;
using PanelRenderer::stackBlur;

TEST (StackBlur, DivisionIsTheSmallestShiftThatKeepsAnEighthBitOfPrecision)
{
    // d = (r + 1)^2; the shift s is the smallest with 2^s / d > 256 and the multiplier is 2^s / d rounded up.
    struct Case
    {
        int radius;
        juce::uint32 multiplier;
        int shift;
    };

    const Case cases[] {
        { 1, 512, 11 },   // d = 4:     2^11 / 4 = 512
        { 2, 456, 12 },   // d = 9:     2^12 / 9 = 455.1
        { 3, 512, 13 },   // d = 16:    2^13 / 16 = 512
        { 52, 374, 20 },  // d = 2809:  2^20 / 2809 = 373.3, while 2^19 / 2809 = 186.6 is not above 256
        { 254, 259, 24 }, // d = 65025: 2^24 / 65025 = 258.01
    };

    for (const auto& c : cases)
    {
        const auto division = blurDivisionFor (c.radius);
        const auto d = (double) ((c.radius + 1) * (c.radius + 1));
        EXPECT_GT (std::ldexp (1.0, division.shift) / d, 256.0) << c.radius;
        EXPECT_LE (std::ldexp (1.0, division.shift - 1) / d, 256.0) << c.radius;
        EXPECT_EQ (division.shift, c.shift) << c.radius;
        EXPECT_EQ (division.multiplier, c.multiplier) << c.radius;
    }
}

namespace
{
juce::Image impulseRow (juce::Image::PixelFormat format, int width, int at)
{
    juce::Image image { format, width, 1, true, juce::SoftwareImageType {} };
    image.setPixelAt (at, 0, juce::Colours::white);
    return image;
}

int channelAt (const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData data { image, juce::Image::BitmapData::readOnly };
    return data.getPixelPointer (x, y)[0];
}
} // namespace

TEST (StackBlur, SpreadsAPointIntoATriangleInEveryFormat)
{
    // Radius 2 weighs the neighbours 1 2 3 2 1 out of 9: 255 becomes 28, 56, 85, 56, 28 (each cut down).
    for (const auto format : { juce::Image::SingleChannel, juce::Image::RGB, juce::Image::ARGB })
    {
        auto image = impulseRow (format, 21, 10);
        stackBlur (image, 2);

        const int expected[] { 0, 28, 56, 85, 56, 28, 0 };
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ (channelAt (image, 7 + i, 0), expected[i]) << "format " << (int) format << ", x " << 7 + i;

        const juce::Image::BitmapData data { image, juce::Image::BitmapData::readOnly };
        for (int ch = 0; ch < data.pixelStride; ++ch)
            EXPECT_EQ (data.getPixelPointer (10, 0)[ch], 85) << "every channel is blurred alike";
    }
}

TEST (StackBlur, EdgesReplicateAndFlatAreasKeepTheirValue)
{
    juce::Image image { juce::Image::SingleChannel, 30, 30, true, juce::SoftwareImageType {} };
    {
        juce::Image::BitmapData data { image, juce::Image::BitmapData::writeOnly };
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                data.getPixelPointer (x, y)[0] = (juce::uint8) (x == 0 ? 255 : 200);
    }

    stackBlur (image, 2);

    // A flat area stays exactly flat: the multiplier rounds up, so nothing drifts darker.
    EXPECT_EQ (channelAt (image, 15, 15), 200);
    EXPECT_EQ (channelAt (image, 29, 29), 200);

    // At the left edge the bright column stands in for the two missing columns beyond it:
    // (1 + 2 + 3) x 255 + (2 + 1) x 200 = 2130, and 2130 x 456 >> 12 = 237.
    EXPECT_EQ (channelAt (image, 0, 15), 237);
}

TEST (StackBlur, WideRadiiOnSmallImagesStayWithinRange)
{
    juce::Image image { juce::Image::ARGB, 3, 2, true, juce::SoftwareImageType {} };
    image.clear (image.getBounds(), juce::Colours::white);
    stackBlur (image, 400); // held to 254

    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ (image.getPixelAt (x, y), juce::Colours::white);
}

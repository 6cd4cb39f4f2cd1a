/*
 * Checks the waveform picture pixel by pixel and the smoothing of its series by value. Synthetic
 * drum records go through the ring into the data path, one block per simulated tick, and the
 * painter then draws from that path and the settings into an in-memory image. Tests change the
 * settings before they feed or paint, since both steps read them at that moment. The smoothing
 * cases need neither ring nor path.
 */
#include "toolkit/waveform/WaveformPainter.h"
#include "toolkit/ControlDriver.h"
#include "toolkit/waveform/DrumRecords.h"
#include "toolkit/waveform/WaveformDataPath.h"
#include "toolkit/waveform/WaveformScale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int displayWidth = 304;
constexpr int displayHeight = 224;
constexpr float plotBottom = displayHeight - 1.5f;
const juce::Colour pink { 0xFFD368AD };
const juce::Colour plate { 0xFF231F1F };

// Compares channel by channel, alpha included, so a transparent pixel never matches an opaque
// colour.
bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

// Five seconds of drums taken in at 60 ticks a second, as the window would, then painted in software.
class WaveformPicture : public testing::Test
{
protected:
    void feedDrums (double seconds)
    {
        const auto records = testing_toolkit::drumRecords ((int) (seconds * 48000.0));
        inputs.sampleRate = 48000.0;
        inputs.graphMode = 1;
        inputs.columnCount = WaveformDataPath::columnCountForWidth (displayWidth);
        inputs.windowSamples = WaveformDataPath::windowLengthSamples (5000.0f, 48000.0);
        inputs.modeIndex = 1;
        inputs.thresholdDb = settings.thresholdDb;

        // 800 samples are one sixtieth of a second at 48 kHz, so the audio keeps pace with the
        // clock that moves before each tick. The last block may be shorter.
        for (size_t done = 0; done < records.size(); done += 800)
        {
            ring.pushBlock (records.data() + done, (int) std::min<size_t> (800, records.size() - done));
            inputs.nowMs += 1000.0 / 60.0;
            path.tick (inputs);
        }
    }

    juce::Image paint (int scale = 1)
    {
        // The image starts out cleared to transparent, which the check of the bare corner relies
        // on.
        juce::Image image (juce::Image::ARGB, displayWidth * scale, displayHeight * scale, true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        // The painter still gets the unscaled size, so a scale of 3 magnifies the same layout to
        // 912 by 672 pixels.
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        painter.paint (g, displayWidth, displayHeight, path, settings);
        return image;
    }

    // The path is built on the ring, so the ring has to be declared first.
    WaveformRing ring;
    WaveformDataPath path { ring };
    WaveformTickInputs inputs;
    WaveformPainter painter;
    WaveformPaintSettings settings { -14.0f, 1,   false, WaveformDataPath::windowLengthSamples (5000.0f, 48000.0),
                                     100.0f, 3.0f };
};

TEST_F (WaveformPicture, DrumsShowTheirHitsTheThresholdBandAndTheBorder)
{
    // 288000 samples, more than the 240000 of the window.
    feedDrums (6.0);
    ASSERT_GT (path.getInputActivity(), 0.99f);
    ASSERT_GT (path.getDetectorActivity(), 0.99f);

    const auto image = paint();
    testing_toolkit::keepPicture (image, "waveform-drums");
    testing_toolkit::keepPicture (paint (3), "waveform-drums-magnified");

    // With 0 to -20 dB on the upper 70 % of the 207-pixel plot, -14 dB lies at 15.5 + 0.7 * 144.9,
    // about 116.9. That rounds to 117, and three rows up, 114, is the middle of the band's rows
    // 113 to 115.
    const auto ty = dbToWaveformY (settings.thresholdDb, 15.5f, plotBottom);
    const auto bandRow = juce::roundToInt (ty) - 3;
    EXPECT_TRUE (near (image.getPixelAt (150, bandRow), plate.overlaidWith (pink.withAlpha ((juce::uint8) 230)), 3))
        << image.getPixelAt (150, bandRow).toDisplayString (true);
    EXPECT_TRUE (near (image.getPixelAt (150, 1), pink)) << "border";
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "the rounded corner leaves the component's corner bare";

    // The kick peaks near 0 dB every half second: some columns of the area rise above the threshold, where
    // it is painted brighter than below.
    auto aboveThreshold = 0;
    auto detectorPixels = 0;
    for (int x = 20; x < 280; ++x)
    {
        // Stops short of the band, whose pink would otherwise count as bright area.
        for (int y = 18; y < bandRow - 2; ++y)
            if (!near (image.getPixelAt (x, y), plate, 10) && image.getPixelAt (x, y).getBrightness() > 0.3f)
                ++aboveThreshold;
        for (int y = 18; y < displayHeight - 4; ++y)
            if (near (image.getPixelAt (x, y), juce::Colour (0xFFCECDC9), 12))
                ++detectorPixels;
    }
    EXPECT_GT (aboveThreshold, 200);
    EXPECT_GT (detectorPixels, 300);
}

// Nothing is fed, so the history is empty. The probed rows 100, 200 and 40 all miss the band
// around row 114.
TEST_F (WaveformPicture, WithoutDataOnlyThePlateTheBandTheLabelAndTheBorderAreDrawn)
{
    settings.modeIndex = 0;
    const auto image = paint();
    testing_toolkit::keepPicture (image, "waveform-empty");

    for (const auto& [x, y] : { std::pair { 150, 100 }, std::pair { 60, 200 }, std::pair { 250, 40 } })
        EXPECT_TRUE (near (image.getPixelAt (x, y), plate, 2)) << x << "," << y;
}

TEST_F (WaveformPicture, AThresholdOfZeroPutsTheBandAtTheTopOfThePlot)
{
    settings.thresholdDb = 0.0f;
    const auto image = paint();

    // ty = 15.5 rounds to 16 (half to even), so the band covers rows 12 to 14.
    for (const auto row : { 12, 13, 14 })
        EXPECT_GT (image.getPixelAt (150, row).getRed(), 180) << row;
    EXPECT_LT (image.getPixelAt (150, 16).getRed(), 80);
}

struct SmoothingCase
{
    const char* name;
    std::vector<float> series;
    float amount;
    std::vector<float> expected;
};
class SeriesSmoothing : public testing::TestWithParam<SmoothingCase>
{
};

TEST_P (SeriesSmoothing, PullsInteriorPointsTowardsTheirNeighbours)
{
    WaveformPainter painter;
    auto series = GetParam().series;
    painter.smoothSeries (series, GetParam().amount);

    ASSERT_EQ (series.size(), GetParam().expected.size());
    for (size_t i = 0; i < series.size(); ++i)
    {
        // NaN marks a gap and compares unequal even to itself, so it needs a check of its own.
        if (std::isnan (GetParam().expected[i]))
            EXPECT_TRUE (std::isnan (series[i])) << i;
        else
            EXPECT_FLOAT_EQ (series[i], GetParam().expected[i]) << i;
    }
}

std::string smoothingName (const testing::TestParamInfo<SmoothingCase>& test) { return test.param.name; }

// At amount 1 a point moves halfway to the mean of its neighbours: -20 between two -40s becomes
// -30, and at 0.5 it moves a quarter of the way, to -25. End points and points next to a gap keep
// their values.
INSTANTIATE_TEST_SUITE_P (
    Cases, SeriesSmoothing,
    testing::Values (
        SmoothingCase { "WholeAmount", { -40.0f, -20.0f, -40.0f }, 1.0f, { -40.0f, -30.0f, -40.0f } },
        SmoothingCase { "HalfAmount", { -40.0f, -20.0f, -40.0f }, 0.5f, { -40.0f, -25.0f, -40.0f } },
        SmoothingCase { "AmountAboveOne", { -40.0f, -20.0f, -40.0f }, 3.0f, { -40.0f, -30.0f, -40.0f } }, // at most 1
        SmoothingCase { "BesideAGap", { -40.0f, -20.0f, NAN, -20.0f }, 1.0f, { -40.0f, -20.0f, NAN, -20.0f } },
        SmoothingCase { "TwoPoints", { -40.0f, -20.0f }, 1.0f, { -40.0f, -20.0f } },
        SmoothingCase { "NoAmount", { -40.0f, -20.0f, -40.0f }, 0.0f, { -40.0f, -20.0f, -40.0f } }),
    smoothingName);
} // namespace

/*
 * Checks the conversion between decibels and plot heights in both directions: a table of known
 * heights, a round trip through both functions, heights beyond the plot, the knee at -20 dB and a
 * plot of almost no height. The scale has two linear parts, 0 to -20 dB over the upper 70 % of the
 * plot and -20 to -60 dB over the lower 30 %.
 */
#include "toolkit/waveform/WaveformScale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The window's layout: a 224-pixel display whose plot runs from 15.5 (0 dB) to 222.5 (-60 dB).
constexpr float top = 15.5f;
constexpr float bottom = 222.5f;
constexpr float span = bottom - top; // 207: 144.9 for -20..0 dB, 62.1 for -60..-20 dB

struct HeightCase
{
    float dB;
    float y;
};

class DbToHeight : public testing::TestWithParam<HeightCase>
{
};

TEST_P (DbToHeight, PlacesTheDecibelsOnTheSharedScale)
{
    EXPECT_NEAR (dbToWaveformY (GetParam().dB, top, bottom), GetParam().y, 1.0e-3f);
}

std::string heightName (const testing::TestParamInfo<HeightCase>& test)
{
    const auto dB = test.param.dB;
    // Infinity is tested first because an infinite float has no int to convert to. Test names may
    // hold only letters, digits and underscores, so the sign is spelled out: -6 becomes Minus6dB.
    const auto size = std::isinf (dB) ? std::string ("Infinity") : std::to_string ((int) std::abs (dB)) + "dB";
    return (dB > 0.0f ? "Plus" : dB < 0.0f ? "Minus" : "") + size;
}

INSTANTIATE_TEST_SUITE_P (
    WindowLayout, DbToHeight,
    testing::Values (HeightCase { 0.0f, top }, HeightCase { 6.0f, top }, // above 0 dB stays at the top
                     HeightCase { -6.0f, top + 0.3f * 0.7f * span }, HeightCase { -20.0f, top + 0.7f * span },
                     HeightCase { -40.0f, top + 0.7f * span + 0.5f * 0.3f * span }, HeightCase { -60.0f, bottom },
                     HeightCase { -90.0f, bottom }, HeightCase { -INFINITY, bottom }),
    heightName);

TEST (WaveformScale, HeightAndDecibelsAreInverseOverTheWholeRange)
{
    for (auto dB = -60.0f; dB <= 0.0f; dB += 0.25f)
        EXPECT_NEAR (waveformYToDb (dbToWaveformY (dB, top, bottom), top, bottom), dB, 1.0e-3f) << dB;
}

TEST (WaveformScale, HeightsOutsideThePlotTakeTheNearerEnd)
{
    EXPECT_FLOAT_EQ (waveformYToDb (-50.0f, top, bottom), 0.0f);
    EXPECT_FLOAT_EQ (waveformYToDb (400.0f, top, bottom), -60.0f);
}

TEST (WaveformScale, TheKneeBelongsToTheUpperPart)
{
    const auto knee = top + 0.7f * span;
    EXPECT_FLOAT_EQ (waveformYToDb (knee, top, bottom), -20.0f);

    // The lower part spends 40 dB on 62.1 pixels, so 0.01 pixel is about 0.006 dB, well inside the
    // 0.1 dB allowed.
    const auto justBelow = waveformYToDb (knee + 0.01f, top, bottom);
    EXPECT_LT (justBelow, -20.0f);
    EXPECT_GT (justBelow, -20.1f);
}

TEST (WaveformScale, ASpanBelowOnePixelCountsAsOne)
{
    // A collapsed plot still maps: 0 dB at the top, -20 dB 0.7 pixel below it, the floor one pixel below.
    EXPECT_FLOAT_EQ (dbToWaveformY (-20.0f, 10.0f, 10.0f), 10.7f);
    // The 0.2 pixel span is raised to 1, hence 11.0 and not 10.2.
    EXPECT_FLOAT_EQ (dbToWaveformY (-60.0f, 10.0f, 10.2f), 11.0f);
    EXPECT_TRUE (std::isfinite (waveformYToDb (10.0f, 10.0f, 10.0f)));
}
} // namespace

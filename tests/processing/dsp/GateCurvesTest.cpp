/*
 * Checks the gate's curve and mapping functions at hand-worked points: the ends, the middle,
 * values beyond the range and corners that coincide. These are plain functions of their arguments;
 * only ExpCache keeps something between calls.
 */
#include "processing/dsp/GateCurves.h"

#include <gtest/gtest.h>

using namespace korvel::dsp;

TEST (GateCurves, CurveTablesMeetTheirEndsAndMiddle)
{
    // Both curves have to clamp outside 0 to 1, so 7 reads as 1 and -3 as 0.
    EXPECT_NEAR (smootherStep01 (0.5f), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ (smootherStep01 (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (smootherStep01 (7.0f), 1.0f);
    EXPECT_FLOAT_EQ (smootherStep01 (-3.0f), 0.0f);
    EXPECT_FLOAT_EQ (raisedCosine01 (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (raisedCosine01 (1.0f), 1.0f);
    EXPECT_FLOAT_EQ (raisedCosine01 (2.0f), 1.0f);
    // Between entries the tables interpolate: a quarter of the way along a raised cosine is (1 - cos(pi/4)) / 2.
    EXPECT_NEAR (raisedCosine01 (0.25f), 0.1464466f, 1e-5f);
}

TEST (GateCurves, RampsClampAndFallTheRightWay)
{
    // The position between the corners is (1.5 - 1) / (2 - 1) = 0.5; the falling ramp below gives
    // (2 - 1.25) / 1 = 0.75.
    EXPECT_FLOAT_EQ (risingRamp01 (1.5f, 1.0f, 2.0f), 0.5f);
    EXPECT_FLOAT_EQ (fallingRamp01 (1.25f, 1.0f, 2.0f), 0.75f);
    EXPECT_FLOAT_EQ (risingRamp01 (5.0f, 1.0f, 2.0f), 1.0f);
    // hi before lo: 1 at or below lo, 0 at or above hi.
    EXPECT_FLOAT_EQ (ratioFallingRamp01 (1.0f, 2.0f, 0.9f, 0.6f), 1.0f);
    // The ratio 3 / 2 = 1.5 is above the upper corner of 0.9, so the result is 0.
    EXPECT_FLOAT_EQ (ratioFallingRamp01 (3.0f, 2.0f, 0.9f, 0.6f), 0.0f);
    EXPECT_FLOAT_EQ (ratioRisingRamp01 (3.0f, 2.0f, 1.0f, 2.0f), 0.5f);
    // A zero denominator is guarded instead of dividing by zero.
    EXPECT_FLOAT_EQ (ratioRisingRamp01 (1.0f, 0.0f, 1.0f, 2.0f), 1.0f);
}

TEST (GateCurves, TrapezoidEdgesWithCoincidentCorners)
{
    // The outer corners themselves give 0, even where an edge has no width. Just past such a
    // corner the value is already 1, with no division by the zero width.
    EXPECT_FLOAT_EQ (trapezoid01 (1.0f, 1.0f, 1.0f, 3.0f, 4.0f), 0.0f);
    EXPECT_FLOAT_EQ (trapezoid01 (1.0001f, 1.0f, 1.0f, 3.0f, 4.0f), 1.0f);
    EXPECT_FLOAT_EQ (trapezoid01 (3.0f, 1.0f, 1.0f, 3.0f, 4.0f), 1.0f);
    EXPECT_FLOAT_EQ (trapezoid01 (3.5f, 1.0f, 2.0f, 3.0f, 4.0f), 0.5f);
    // The plateau ends where the falling edge does, and the outer corner's 0 wins over the
    // plateau's 1.
    EXPECT_FLOAT_EQ (trapezoid01 (4.0f, 1.0f, 2.0f, 4.0f, 4.0f), 0.0f);
    EXPECT_FLOAT_EQ (trapezoid01 (1.5f, 1.0f, 2.0f, 3.0f, 4.0f), 0.5f);
}

TEST (GateCurves, TailSplitsIntoHoldAndRelease)
{
    struct Case
    {
        float tailMs;
        int mode;
        float hold, release;
    };
    // A 1 ms tail splits like one of 5 ms. At 100 ms the hold is 52 ms in each mode listed and
    // only the release differs; the unknown mode 9 gets the release of mode 0.
    const Case cases[] = {
        { 5.0f, 0, 1.0f, 4.0f },     { 5.0f, 3, 1.0f, 4.0f },     { 1.0f, 2, 1.0f, 4.0f },
        { 30.0f, 0, 6.0f, 24.0f },   { 100.0f, 1, 52.0f, 48.8f }, { 100.0f, 3, 52.0f, 90.4f },
        { 100.0f, 0, 52.0f, 67.0f }, { 100.0f, 9, 52.0f, 67.0f },
    };
    for (const auto& c : cases)
    {
        const auto split = splitTailTime (c.tailMs, c.mode);
        EXPECT_NEAR (split.holdPartMs, c.hold, 1e-4f) << c.tailMs << " ms, mode " << c.mode;
        EXPECT_NEAR (split.releaseMs, c.release, 1e-4f) << c.tailMs << " ms, mode " << c.mode;
    }
}

TEST (GateCurves, DebleedPercentMapsToCutoffAndDepth)
{
    // Each percent takes 30 Hz off 3000 Hz, so 60 % gives 3000 - 1800 = 1200 Hz. The fall ends at
    // 750 Hz, reached at 75 %.
    const std::pair<float, float> cutoffs[] = { { -5.0f, 3000.0f }, { 0.0f, 3000.0f }, { 50.0f, 1500.0f },
                                                { 60.0f, 1200.0f }, { 75.0f, 750.0f }, { 140.0f, 750.0f } };
    for (auto [percent, hz] : cutoffs)
        EXPECT_FLOAT_EQ (debleedPercentToCutoffHz (percent), hz) << percent;

    // Depth grows by 0.28 dB per percent, so 60 % gives 16.8 dB, and it stops at 28 dB.
    const std::pair<float, float> depths[] = { { -1.0f, 0.0f },  { 25.0f, 7.0f },   { 60.0f, 16.8f },
                                               { 80.0f, 22.4f }, { 100.0f, 28.0f }, { 300.0f, 28.0f } };
    for (auto [percent, dB] : depths)
        EXPECT_NEAR (debleedPercentToDepth (percent), dB, 1e-5f) << percent;
}

TEST (GateCurves, ExpCacheComputesOnFirstUseAndOnChange)
{
    ExpCache cache;
    // Zero comes first on purpose: a cache that took its initial state for a stored result could
    // return something other than exp(0) = 1. The repeat must give the same value, and -1 must
    // replace it.
    EXPECT_FLOAT_EQ (cache.evaluate (0.0), 1.0f);
    EXPECT_FLOAT_EQ (cache.evaluate (0.0), 1.0f);
    EXPECT_FLOAT_EQ (cache.evaluate (-1.0), 0.36787944f);
}

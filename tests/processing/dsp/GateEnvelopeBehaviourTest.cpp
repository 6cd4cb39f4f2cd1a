#include "processing/support/ProcessorHarness.h"

#include <gtest/gtest.h>

using testing_support::ProcessorHarness;

namespace
{
constexpr float bleedLevel = 0.001f; // -60 dB: under the threshold, so the gate's gain shows as output / input
constexpr float hitLevel = 0.5f;
constexpr float thresholdDb = -20.0f;
constexpr float reductionDb = -40.0f;
constexpr float floorGain = 0.01f;

struct TailCase
{
    float tailMs;
    float holdPartMs;
    float releaseMs;
};

void PrintTo (const TailCase& c, std::ostream* os) { *os << "Tail " << c.tailMs << " ms"; }

class GateEnvelopeTimes : public testing::TestWithParam<TailCase>
{
protected:
    void SetUp() override
    {
        for (auto [id, value] : { std::pair { "Mode", 0.0f },
                                  { "Mixing", 0.0f },
                                  { "Debleed", 0.0f },
                                  { "Threshold", thresholdDb },
                                  { "Reduction", reductionDb },
                                  { "Tail", GetParam().tailMs },
                                  { "Hold", 0.0f } })
            harness.set (id, value);
        harness.prepare();
    }

    // How many samples after the hit the detector's 60 ms release takes to bring it down to Threshold less the
    // 2 dB hysteresis; the detector level comes from a 1 ms attack on the hit itself.
    int detectorFallSamples (int hitSamples) const
    {
        const float attack = (float) std::exp (-1.0 / (harness.sampleRate * 0.001));
        const float release = (float) std::exp (-1.0 / (harness.sampleRate * 0.06));
        float level = 0.0f;
        for (int i = 0; i < leadIn; ++i)
            level = (1.0f - (bleedLevel > level ? attack : release)) * bleedLevel
                    + (bleedLevel > level ? attack : release) * level;
        for (int i = 0; i < hitSamples; ++i)
            level = (1.0f - attack) * hitLevel + attack * level;
        const float lowThreshold = juce::Decibels::decibelsToGain (thresholdDb - 2.0f);
        int k = 0;
        while (level > lowThreshold)
        {
            level = (1.0f - release) * bleedLevel + release * level;
            ++k;
        }
        return k;
    }

    ProcessorHarness harness;
    const int leadIn = harness.samples (1000.0);
};

TEST_P (GateEnvelopeTimes, AttackHoldTailAndFloorComeAtTheirTimesAndLevels)
{
    const auto& c = GetParam();
    const int hitSamples = harness.samples (50.0);
    auto signal = testing_support::steps (
        2, { { leadIn, bleedLevel }, { hitSamples, hitLevel }, { harness.samples (1500.0), bleedLevel } });
    const auto input = signal;
    harness.play (signal);

    const auto gainAt = [&] (int i) { return signal.getSample (0, i) / input.getSample (0, i); };
    const int onset = leadIn;

    // Between hits the gate rests on the Reduction floor; both channels share the one envelope.
    EXPECT_NEAR (gainAt (onset - 1), floorGain, 0.001f);
    EXPECT_EQ (signal.getSample (1, onset - 1), signal.getSample (0, onset - 1));

    // The hit opens it at once along a 2 ms raised cosine from where it stood.
    const int attack = harness.samples (2.0);
    EXPECT_NEAR (gainAt (onset), floorGain, 0.001f);
    EXPECT_NEAR (gainAt (onset + attack / 2), 0.5f * (1.0f + floorGain), 0.01f);
    EXPECT_LT (gainAt (onset + attack / 2 - 8), gainAt (onset + attack / 2));
    EXPECT_FLOAT_EQ (gainAt (onset + attack - 1), 1.0f);
    EXPECT_FLOAT_EQ (gainAt (onset + hitSamples - 1), 1.0f);

    // It stays open while the detector falls to the lower threshold, then for the hold part of the Tail.
    const int fall = onset + hitSamples + detectorFallSamples (hitSamples) - 1; // the first sample at or below
    const int hold = harness.samples (c.holdPartMs);
    EXPECT_FLOAT_EQ (gainAt (fall - 1), 1.0f);
    EXPECT_FLOAT_EQ (gainAt (fall + hold - 1), 1.0f);
    EXPECT_LT (gainAt (fall + hold + harness.samples (1.0)), 1.0f);

    // Then it falls towards the floor with the release part as its time constant.
    const float afterOneTimeConstant = gainAt (fall + hold + harness.samples (c.releaseMs));
    const float expected = floorGain + (1.0f - floorGain) * std::exp (-1.0f);
    EXPECT_NEAR (afterOneTimeConstant, expected, 0.06f);
    EXPECT_NEAR (gainAt (fall + hold + harness.samples (10.0 * c.releaseMs)), floorGain, 0.0005f);
}

std::string tailName (const testing::TestParamInfo<TailCase>& test)
{
    return "Tail" + std::to_string ((int) test.param.tailMs) + "ms";
}

INSTANTIATE_TEST_SUITE_P (BasicLive, GateEnvelopeTimes,
                          testing::Values (TailCase { 5.0f, 1.0f, 4.0f }, TailCase { 100.0f, 52.0f, 67.0f }), tailName);

TEST (GateEnvelope, AReductionOfZeroDecibelsNeverAttenuatesAndTheLowestShutsCompletely)
{
    for (auto [reduction, floor] : { std::pair { 0.0f, 1.0f }, { -120.0f, 0.0f } })
    {
        ProcessorHarness harness;
        for (auto [id, value] : { std::pair { "Mode", 0.0f },
                                  { "Mixing", 0.0f },
                                  { "Debleed", 0.0f },
                                  { "Threshold", thresholdDb },
                                  { "Reduction", reduction },
                                  { "Tail", 5.0f } })
            harness.set (id, value);
        harness.prepare();
        auto signal = testing_support::steps (2, { { harness.samples (500.0), bleedLevel } });
        harness.play (signal);
        EXPECT_NEAR (signal.getSample (0, signal.getNumSamples() - 1), bleedLevel * floor, 1e-7f) << reduction;
    }
}
} // namespace

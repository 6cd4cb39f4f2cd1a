#include "processing/support/ProcessorHarness.h"
#include "processing/support/SynthesisedHits.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double fs = 48000.0;
constexpr int block = 480;
constexpr int hitAt = 24000; // half a second of silence first

// Plays a buffer through a processor in the MIXING engine with default settings in the given mode.
juce::AudioBuffer<float> playMixing (const juce::AudioBuffer<float>& input, int mode, int* latency = nullptr)
{
    testing_support::ProcessorHarness harness (fs, block);
    harness.set ("Mode", (float) mode);
    harness.set ("Mixing", 1.0f);
    harness.prepare();
    if (latency != nullptr)
        *latency = harness.processor.getLatencySamples();

    juce::AudioBuffer<float> output (input);
    harness.play (output);
    return output;
}

juce::AudioBuffer<float> oneHit (synth::Hit hit, float gain)
{
    juce::AudioBuffer<float> buffer (2, hitAt + 24000);
    buffer.clear();
    synth::addHit (buffer, hit, hitAt, fs, gain);
    return buffer;
}

struct OwnDrumCase
{
    int mode;
    synth::Hit drum;
};

class MixingOwnDrum : public testing::TestWithParam<OwnDrumCase>
{
};

std::string modeName (const testing::TestParamInfo<OwnDrumCase>& test)
{
    const char* modes[] = { "Basic", "Kick", "Snare", "Toms" };
    return modes[test.param.mode];
}
} // namespace

// With the NEW engines on, as they are by default, the drum of the mode passes nearly whole in its first 20 ms; a loud
// burst of top-end noise, which opens the level gate of Basic, leaves the drum modes shut.
TEST_P (MixingOwnDrum, OpensOnItsDrumAndStaysShutOnHighNoise)
{
    const auto [mode, drum] = GetParam();
    int latency = 0;
    const auto input = oneHit (drum, 0.7f);
    const auto output = playMixing (input, mode, &latency);
    const auto window = (int) (0.02 * fs);
    const auto in = synth::energy (input, 0, hitAt, hitAt + window);
    EXPECT_GT (synth::energy (output, 0, hitAt + latency, hitAt + latency + window), 0.7 * in);

    const auto burst = oneHit (synth::Hit::highNoise, 0.9f);
    const auto burstIn = synth::energy (burst, 0, hitAt, hitAt + 4 * window);
    ASSERT_GT (burstIn, 0.0);
    const auto shut = synth::energy (playMixing (burst, mode), 0, hitAt + latency, hitAt + latency + 4 * window);
    EXPECT_LT (shut, 0.01 * burstIn) << "the burst came through at " << 10.0 * std::log10 (shut / burstIn) << " dB";

    const auto basic = synth::energy (playMixing (burst, 0), 0, hitAt + latency, hitAt + latency + 4 * window);
    EXPECT_GT (basic, 0.3 * burstIn);
}

INSTANTIATE_TEST_SUITE_P (KickSnareToms, MixingOwnDrum,
                          testing::Values (OwnDrumCase { 1, synth::Hit::kick }, OwnDrumCase { 2, synth::Hit::snare },
                                           OwnDrumCase { 3, synth::Hit::tom }),
                          modeName);

// The gate opens before the hit reaches the delayed output, so its first milliseconds come out as they went in,
// exactly the reported latency later.
TEST (MixingEngine, TheHitsFirstMillisecondsComeOutUntouchedAndExactlyTheLatencyLate)
{
    for (const auto& [mode, drum] : { OwnDrumCase { 0, synth::Hit::kick }, OwnDrumCase { 1, synth::Hit::kick },
                                      OwnDrumCase { 2, synth::Hit::snare } })
    {
        int latency = 0;
        const auto input = oneHit (drum, 0.7f);
        const auto output = playMixing (input, mode, &latency);
        ASSERT_EQ (latency, 576);
        float worst = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = hitAt; i < hitAt + (int) (0.003 * fs); ++i)
                worst = std::max (worst, std::abs (output.getSample (c, i + latency) - input.getSample (c, i)));
        EXPECT_LT (worst, 1e-4f) << "mode " << mode;
    }
}

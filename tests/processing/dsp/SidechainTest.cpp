#include "processing/dsp/Sidechain.h"
#include "processing/dsp/DetectorEq.h"
#include "processing/parameters/AdvancedTuning.h"

#include <gtest/gtest.h>

#include <vector>

using namespace korvel::dsp;

namespace
{
constexpr int chunkSize = 64;

// A Kick detector with MIXING and settings that stand still, so that only the filters' states carry over.
struct KickSidechain
{
    Sidechain sidechain;
    Sidechain::Chunk chunk { .mode = GateMode::kick, .modeIndex = 1, .mixing = true };

    KickSidechain()
    {
        sidechain.prepare (48000.0, chunkSize, chunk);
        const AdvancedTuning tuning;
        sidechain.updateDetectorEq (getDetectorEqSettings (GateMode::kick, true, tuning), chunk.modeIndex,
                                    chunk.mixing);
    }

    // The right channel of the detector signal, or nothing for a mono chunk.
    std::vector<float> play (const juce::AudioBuffer<float>& input, int channels)
    {
        const auto out = sidechain.process (input, chunkSize, channels, chunk);
        return channels > 1 ? std::vector<float> (out[1], out[1] + chunkSize) : std::vector<float> {};
    }
};

juce::AudioBuffer<float> noiseChunk (juce::Random& random)
{
    juce::AudioBuffer<float> buffer (2, chunkSize);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < chunkSize; ++i)
            buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
    return buffer;
}
} // namespace

// A mono stretch has no right channel, so the right channel's filters wait through it: stereo that comes back
// goes on exactly as if the stretch had not been there.
TEST (Sidechain, TheRightChannelGoesOnAfterAMonoStretchAsIfItHadNotBeenThere)
{
    juce::Random random (11);
    std::vector<juce::AudioBuffer<float>> before, mono, after;
    for (int i = 0; i < 8; ++i)
    {
        before.push_back (noiseChunk (random));
        mono.push_back (noiseChunk (random));
        after.push_back (noiseChunk (random));
    }

    KickSidechain withMono, withoutMono;
    for (const auto& chunk : before)
    {
        withMono.play (chunk, 2);
        withoutMono.play (chunk, 2);
    }
    for (const auto& chunk : mono)
        withMono.play (chunk, 1);
    for (size_t k = 0; k < after.size(); ++k)
        ASSERT_EQ (withMono.play (after[k], 2), withoutMono.play (after[k], 2)) << "chunk " << k;
}

#include "processing/dsp/LookaheadOnsetPlacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace korvel::dsp;

namespace
{
constexpr int lookahead = 576;
constexpr int provisional = 192; // 4 ms at 48 kHz

LookaheadOnsetPlacer::Chunk chunkOver (const std::vector<float>& detector)
{
    LookaheadOnsetPlacer::Chunk chunk;
    chunk.detector0 = detector.data();
    chunk.numSamples = (int) detector.size();
    chunk.lookaheadSamples = lookahead;
    chunk.preOpenOffset = 240;
    chunk.fastAttackCoef = (float) std::exp (-1.0 / (48000.0 * 0.00025));
    chunk.fastReleaseCoef = (float) std::exp (-1.0 / (48000.0 * 0.01));
    chunk.thresholdGain = 0.5f;
    chunk.thresholdMinus2Gain = 0.4f;
    chunk.thresholdMinus6Gain = 0.25f;
    chunk.cancelGain = 0.18f;
    chunk.provisionalSamples = provisional;
    return chunk;
}

LookaheadOnsetPlacer::Sample rising (int index, float fastEnvelope, float detectorEnvelope)
{
    LookaheadOnsetPlacer::Sample s;
    s.index = index;
    s.fastEnvelope = fastEnvelope;
    s.detectorEnvelope = detectorEnvelope;
    s.fastRise = true;
    return s;
}
} // namespace

TEST (LookaheadOnsetPlacer, AnOnsetAtTheCurrentSampleTriggersAtOnce)
{
    const std::vector<float> loud (1024, 0.9f);
    LookaheadOnsetPlacer placer;
    placer.beginChunk (chunkOver (loud));
    EXPECT_TRUE (placer.trigger (rising (10, 0.8f, 0.3f)));
    placer.advance (0.3f);
    EXPECT_EQ (placer.getPendingOnset(), -1);
}

// The detector jumps to 0.9 400 samples ahead. The searching envelope, 0.9 (1 - c^(k + 1)) with c = exp(-1/12),
// passes the 0.5 threshold at its tenth sample, 409; less the pre-opening offset of 240 the trigger fires at 169.
TEST (LookaheadOnsetPlacer, AnOnsetAheadIsScheduledLessThePreOpening)
{
    std::vector<float> detector (2048, 0.0f);
    for (size_t i = 400; i < detector.size(); ++i)
        detector[i] = 0.9f;
    LookaheadOnsetPlacer placer;
    placer.beginChunk (chunkOver (detector));

    int fired = -1;
    for (int i = 0; i < 400 && fired < 0; ++i)
    {
        if (placer.trigger (rising (i, 0.0f, 0.3f)))
            fired = i;
        placer.advance (0.3f);
    }
    EXPECT_EQ (fired, 169);
    EXPECT_FALSE (placer.isProvisional());
}

// Near the end of the chunk the search runs out: a provisional trigger is placed where the lookahead ends and is
// withdrawn within 4 ms once the level falls away; a level that holds keeps it.
TEST (LookaheadOnsetPlacer, ASearchPastTheChunkEndIsProvisional)
{
    const std::vector<float> quiet (64, 0.0f);
    for (const auto& [level, cancelled] : { std::pair { 0.1f, true }, std::pair { 0.3f, false } })
    {
        LookaheadOnsetPlacer placer;
        placer.beginChunk (chunkOver (quiet));
        EXPECT_FALSE (placer.trigger (rising (59, 0.0f, 0.3f)));
        EXPECT_TRUE (placer.isProvisional());
        EXPECT_EQ (placer.getPendingOnset(), lookahead - 4);
        for (int i = 0; i < provisional; ++i)
            placer.advance (level);
        EXPECT_EQ (placer.getPendingOnset() < 0, cancelled) << level;
    }
}

TEST (LookaheadOnsetPlacer, AProfileRejectedHitIsNotSearchedFor)
{
    const std::vector<float> loud (1024, 0.9f);
    LookaheadOnsetPlacer placer;
    placer.beginChunk (chunkOver (loud));
    auto s = rising (10, 0.8f, 0.3f);
    s.profileGated = true;
    s.accepted = false;
    EXPECT_FALSE (placer.trigger (s));
    EXPECT_EQ (placer.getPendingOnset(), -1);
}

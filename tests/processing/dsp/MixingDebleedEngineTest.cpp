#include "processing/dsp/MixingDebleedEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace korvel::dsp;

namespace
{
constexpr double fs = 48000.0;
constexpr int lookahead = 576; // 12 ms
constexpr int preOpen = 144;   // 3 ms
constexpr float threshold = 0.5f;

MixingDebleedEngine::Parameters parameters (float debleed = 0.0f, int confirm = 0, int lookaheadSamples = lookahead)
{
    MixingDebleedEngine::Parameters p;
    p.settings = newEngineDefaults;
    p.debleedPercent = debleed;
    p.holdMs = 50.0f;
    p.lookaheadSamples = lookaheadSamples;
    p.attackSamples = 48;
    p.releaseCoef = 0.99f;
    p.confirmSamples = confirm;
    return p;
}

// One engine fed a scripted fast envelope (the detector envelope stays at 0) and a constant dry signal of 1 with no
// high bands, so that its output is its own gate gain.
struct GateProbe
{
    explicit GateProbe (const MixingDebleedEngine::Parameters& p)
    {
        engine.prepare (fs);
        engine.setParameters (p);
        ramps.prepare (fs);
        ramps.setTargets (p.debleedPercent, engine);
        bands.dry = { 1.0f, 1.0f };
        bands.low = { 1.0f, 1.0f };
    }

    float step (float fastEnvelope, bool allowed = true)
    {
        engine.detectOnsetByLevel ({ fastEnvelope, 0.0f, threshold, threshold * 0.8f, allowed });
        return engine.processSample (bands, ramps.next (1.0f), 2, 0.0f).left;
    }

    MixingDebleedEngine engine;
    MixingDebleedEngine::SharedRamps ramps;
    EngineBands bands;
};

float smoothstep (float x) { return x * x * (3.0f - 2.0f * x); }
} // namespace

TEST (MixingDebleedEngine, BeforePreparePassesTheDelayedInputWithNoReduction)
{
    MixingDebleedEngine engine;
    EngineBands bands;
    bands.dry = { 0.25f, -0.5f };
    const auto out = engine.processSample (bands, {}, 2, 0.0f);
    EXPECT_EQ (out.left, 0.25f);
    EXPECT_EQ (out.right, -0.5f);
    EXPECT_EQ (engine.getHighBandReductionDb(), 0.0f);
}

// A hit found by the level detector at sample 1000 reaches the output a lookahead later; the gate opens over the
// 3 ms before it with a smoothstep from its closed gain and is fully open from the onset on.
TEST (MixingDebleedEngine, OpensTheGateOverThe3msBeforeTheDelayedOnset)
{
    GateProbe probe (parameters());
    constexpr int hitAt = 1000;
    constexpr int onset = hitAt + lookahead;
    std::vector<float> gain;
    gain.reserve ((size_t) (onset + 40));
    for (int n = 0; n < onset + 40; ++n)
        gain.push_back (probe.step (n >= hitAt ? 1.0f : 0.0f));

    EXPECT_EQ (gain[onset - preOpen - 1], 0.0f);
    for (int back = preOpen; back >= 0; back -= 36)
        EXPECT_NEAR (gain[(size_t) (onset - back)], smoothstep ((float) (preOpen - back) / preOpen), 1e-6f) << back;
    for (int n = onset; n < onset + 40; ++n)
        EXPECT_EQ (gain[(size_t) n], 1.0f) << n;
    EXPECT_EQ (probe.engine.getLateOnsetCount(), 0);
}

// The sample that begins a candidate already counts as its first confirming sample: a single sample above the
// threshold confirms a hit when one sample is asked for, and not when two are.
TEST (MixingDebleedEngine, TheFirstSampleOfALevelCandidateConfirmsIt)
{
    for (const auto& [confirm, opens] : { std::pair { 1, true }, std::pair { 2, false } })
    {
        GateProbe probe (parameters (0.0f, confirm));
        float peak = 0.0f;
        for (int n = 0; n < 2000; ++n)
            peak = std::max (peak, probe.step (n == 500 ? 1.0f : (n > 500 ? 0.3f : 0.0f)));
        EXPECT_EQ (peak > 0.99f, opens) << confirm;
    }
}

// The engine remembers 50 ms of detector records and 8 spare ones, 2408 at 48 kHz, so a lookahead reaches 2407
// samples at most. Hits found over many passes through the rings each open the gate exactly a lookahead later,
// also at the longest lookahead and when a longer one was asked for.
TEST (MixingDebleedEngine, EveryHitOpensExactlyALookaheadLaterAcrossTheRings)
{
    constexpr int longestLookahead = 2407;
    for (const auto& [requested, effective] :
         { std::pair { lookahead, lookahead }, std::pair { longestLookahead, longestLookahead },
           std::pair { 5000, longestLookahead } })
    {
        GateProbe probe (parameters (0.0f, 0, requested));
        std::vector<int> hits;
        hits.reserve (16);
        for (int i = 0; i < 16; ++i)
            hits.push_back (1000 + i * 3331);
        std::vector<float> gain;
        for (int n = 0; n < hits.back() + effective + 100; ++n)
        {
            const auto inHit = std::any_of (hits.begin(), hits.end(), [n] (int h) { return n >= h && n < h + 200; });
            gain.push_back (probe.step (inHit ? 1.0f : 0.0f));
        }
        for (const auto hit : hits)
        {
            const auto onset = (size_t) (hit + effective);
            EXPECT_LT (gain[onset - preOpen - 1], 1e-3f) << requested << ", hit at " << hit;
            EXPECT_LT (gain[onset - 1], 1.0f) << requested << ", hit at " << hit;
            EXPECT_EQ (gain[onset], 1.0f) << requested << ", hit at " << hit;
        }
        EXPECT_EQ (probe.engine.getLateOnsetCount(), 0) << requested;
    }
}

TEST (MixingDebleedEngine, ALateOnsetIsCountedOnceAndStillOpensFullyWithin3ms)
{
    GateProbe probe (parameters (0.0f, 0, 0));
    constexpr int hitAt = 700;
    std::vector<float> gain;
    gain.reserve ((size_t) (hitAt + preOpen + 10));
    for (int n = 0; n < hitAt + preOpen + 10; ++n)
        gain.push_back (probe.step (n >= hitAt ? 1.0f : 0.0f));
    EXPECT_EQ (probe.engine.getLateOnsetCount(), 1);
    EXPECT_LT (gain[hitAt - 1], 1e-6f);
    EXPECT_EQ (gain[hitAt + preOpen], 1.0f);
}

TEST (MixingDebleedEngine, ANonFiniteSettingPlaysAsItsDefault)
{
    MixingDebleedEngine engine;
    engine.prepare (fs);
    auto p = parameters();
    p.settings[(size_t) EngineValue::bodyHz] = std::numeric_limits<float>::quiet_NaN();
    p.settings[(size_t) EngineValue::attackProtect] = std::numeric_limits<float>::infinity();
    p.settings[(size_t) EngineValue::wirePct] = 250.0f;
    engine.setParameters (p);
    EXPECT_EQ (engine.getSetting ((int) EngineValue::bodyHz), 800.0f);
    EXPECT_EQ (engine.getProtectSamples(), 384); // the default 8 ms at 48 kHz
    EXPECT_EQ (engine.getSetting ((int) EngineValue::wirePct), 100.0f);
}

// A steady wash in the top band before the hit, then the hit: once the protected attack and the Hold have passed,
// the bands that carry only wash are pushed down to the depth floor; the readout reports it, and with no hit at all
// nothing is reduced.
TEST (MixingDebleedEngine, PushesTheWashDownAfterTheProtectedAttack)
{
    MixingDebleedEngine engine;
    engine.prepare (fs);
    auto p = parameters (100.0f);
    p.settings[(size_t) EngineValue::cleanupPct] = 100.0f;
    engine.setParameters (p);
    MixingDebleedEngine::SharedRamps ramps;
    ramps.prepare (fs);
    ramps.setTargets (p.debleedPercent, engine);

    EngineBands bands;
    EngineBandLevels levels;
    levels.prepare (fs);
    float reductionDuringProtect = 0.0f;
    for (int n = 0; n < 24000; ++n)
    {
        const auto wash = 0.1f * (float) std::sin (n * 1.7);
        bands.high = { { { wash, wash }, { wash, wash }, { wash, wash } } };
        bands.low = { 0.5f, 0.5f };
        bands.dry = { 0.5f + 3.0f * wash, 0.5f + 3.0f * wash };
        levels.follow (bands, 2);
        engine.detectOnsetByLevel ({ n >= 4800 ? 1.0f : 0.0f, 0.0f, threshold, threshold * 0.8f, true });
        engine.processSample (bands, ramps.next (1.0f), 2, 0.0f);
        if (n == 4800 + lookahead + 100)
            reductionDuringProtect = engine.getHighBandReductionDb();
    }
    EXPECT_LT (reductionDuringProtect, 3.0f);
    EXPECT_NEAR (engine.getHighBandReductionDb(), 28.0f, 0.5f); // 10^(-28/20) is the deepest floor

    MixingDebleedEngine idle;
    idle.prepare (fs);
    idle.setParameters (parameters (0.0f));
    MixingDebleedEngine::SharedRamps idleRamps;
    idleRamps.prepare (fs);
    idleRamps.setTargets (0.0f, idle);
    for (int n = 0; n < 2000; ++n)
        idle.processSample (bands, idleRamps.next (1.0f), 2, 0.0f);
    EXPECT_EQ (idle.getHighBandReductionDb(), 0.0f);
}

// The floor is the old path's gain raised to CLEAN %, never above the depth gain; the shared evaluation skips the
// power where the depth gain wins and must agree with the plain formula everywhere else.
TEST (MixingDebleedEngine, TheSharedBandFloorIsThePlainOne)
{
    MixingDebleedEngine::BandFloor floor;
    std::mt19937 random (3);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (int i = 0; i < 20000; ++i)
    {
        const auto m = i % 7 == 0 ? 0.0f : unit (random) * unit (random);
        const auto cleanup = i % 500 < 250 ? 125.0f : (float) (i % 5) * 50.0f;
        const auto depthGain = i % 300 < 150 ? 0.1333521f : unit (random);
        const auto plain = std::min (std::pow (std::clamp (m, 1e-12f, 1.0f), cleanup * 0.01f), depthGain);
        ASSERT_NEAR (floor.evaluate (m, cleanup, depthGain), plain, 1e-6f * plain + 1e-12f) << m << " " << cleanup;
    }
}

// Each hit's wash tail follows one curve until the settings move, and the engine keeps the curve's samples once
// worked out. An engine whose kept curve is warm from earlier hits, or stale from other settings, must play a run of
// hits bit for bit as one that works every sample of the curve out afresh; with a long Hold the tail outlasts the
// kept part of the curve too.
TEST (MixingDebleedEngine, TheKeptWashTailPlaysAsTheCurveWorkedOutAfresh)
{
    const auto settingsFor = [] (float holdMs, float shapePercent)
    {
        auto p = parameters (100.0f);
        p.holdMs = holdMs;
        p.settings[(size_t) EngineValue::releaseShape] = shapePercent;
        return p;
    };
    const auto play = [] (MixingDebleedEngine& engine, MixingDebleedEngine::SharedRamps& ramps, bool hits)
    {
        EngineBands bands;
        EngineBandLevels levels;
        levels.prepare (fs);
        std::vector<float> out;
        for (int n = 0; n < 60000; ++n)
        {
            const auto inHit = hits && n % 19000 >= 2000 && n % 19000 < 2300;
            const auto wash = (inHit ? 0.6f : 0.1f) * (float) std::sin (n * 1.3);
            bands.high = { { { wash, wash }, { 0.7f * wash, wash }, { wash, 0.4f * wash } } };
            bands.low = { 0.5f, 0.5f };
            bands.dry = { 0.5f + 2.7f * wash, 0.5f + 2.4f * wash };
            levels.follow (bands, 2);
            engine.detectOnsetByLevel ({ inHit ? 1.0f : 0.0f, 0.0f, threshold, threshold * 0.8f, true });
            out.push_back (engine.processSample (bands, ramps.next (1.0f), 2, 0.0f).left);
        }
        return out;
    };
    // Runs the given settings without hits (or with hits under earlier settings) and then the hits from a reset.
    const auto hitsAfter = [&] (const MixingDebleedEngine::Parameters& before, bool hitsBefore,
                                const MixingDebleedEngine::Parameters& settings)
    {
        MixingDebleedEngine engine;
        engine.prepare (fs);
        engine.setParameters (before);
        MixingDebleedEngine::SharedRamps ramps;
        ramps.prepare (fs);
        ramps.setTargets (before.debleedPercent, engine);
        play (engine, ramps, hitsBefore);
        engine.setParameters (settings);
        ramps.setTargets (settings.debleedPercent, engine);
        engine.reset();
        return play (engine, ramps, true);
    };

    const auto other = settingsFor (120.0f, 0.0f);
    for (const auto& [holdMs, shapePercent] : { std::pair { 50.0f, 50.0f }, std::pair { 400.0f, 100.0f } })
    {
        const auto settings = settingsFor (holdMs, shapePercent);
        const auto afresh = hitsAfter (settings, false, settings);
        const auto warm = hitsAfter (settings, true, settings);
        const auto stale = hitsAfter (other, true, settings);
        const auto underOther = hitsAfter (other, false, other);
        ASSERT_EQ (afresh.size(), warm.size());
        int differsFromOther = 0;
        for (size_t n = 0; n < afresh.size(); ++n)
        {
            ASSERT_EQ (warm[n], afresh[n]) << holdMs << " ms, sample " << n;
            ASSERT_EQ (stale[n], afresh[n]) << holdMs << " ms, sample " << n;
            differsFromOther += underOther[n] != afresh[n] ? 1 : 0;
        }
        EXPECT_GT (differsFromOther, 1000) << holdMs << " ms"; // the curve does shape the output
    }
}

namespace
{
// The band gains as first written, one band after another.
struct PlainBandGains
{
    float memoryCoef = 0.0f, gainCoef = 0.0f, wirePercent = 0.0f;
    std::array<float, 3> memory {}, snapshot {}, gain { 1.0f, 1.0f, 1.0f };
    int jumps = 0, glides = 0;

    void process (const EngineBands& bands, const MixingDebleedEngine::BandGains::Step& step, bool punching)
    {
        constexpr std::array<float, 3> wireFloorShare { 0.85f, 0.55f, 0.25f };
        for (size_t i = 0; i < 3; ++i)
        {
            const auto v = bands.level[i];
            if (step.followWash)
                memory[i] = (1.0f - memoryCoef) * v + memoryCoef * memory[i];
            const auto r = std::clamp (snapshot[i] / std::max ({ bands.bandFast[i], v, 1e-9f }), 0.0f, 1.0f);
            auto keep = 1.0f - step.reject * r;
            if (i == 0 && punching)
                keep = 1.0f - step.reject * r * step.lowestBandShare;
            const auto wireFloor = wirePercent * 0.01f * wireFloorShare[i];
            auto target = step.floor + (1.0f - step.floor) * step.washWeight * std::max (wireFloor, keep);
            if (!(step.protect && r < 0.001f))
            {
                target = target + (gain[i] - target) * gainCoef;
                ++glides;
            }
            else
            {
                ++jumps;
            }
            gain[i] = std::clamp (target, 0.0f, 1.0f);
        }
    }
};
} // namespace

// The three bands worked out side by side give the band-by-band gains bit for bit: through the wash memory
// following and held, fresh snapshots, the punch, the protected attack, deep and shallow floors and the WIRE floor.
TEST (MixingDebleedEngine, TheBandGainsSideBySideAreTheBandByBandOnes)
{
    const auto memoryCoef = (float) std::exp (-1.0 / (0.06 * fs));
    const auto gainCoef = (float) std::exp (-1.0 / (0.0002 * fs));
    std::mt19937 random (11);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (const auto wirePercent : { 0.0f, 35.0f, 100.0f })
    {
        MixingDebleedEngine::BandGains ours;
        ours.setCoefficients (memoryCoef, gainCoef, wirePercent);
        PlainBandGains plain { memoryCoef, gainCoef, wirePercent };
        EngineBandLevels levels;
        levels.prepare (fs);
        EngineBands bands;

        for (int n = 0; n < 30000; ++n)
        {
            // Hits of 2000 samples every 6000, wash in between; each band its own level, and no wash at all in the
            // top band at first, which the wash then explains none of.
            const auto phase = n % 6000;
            const auto hit = phase >= 4000;
            if (phase == 4000)
            {
                ours.takeSnapshot();
                plain.snapshot = plain.memory;
            }
            for (size_t i = 0; i < 3; ++i)
            {
                const auto wash = i == 2 && n < 12000 ? 0.0f : 0.05f;
                const auto size = (hit ? 0.8f : wash) * (float) (i + 1) / 3.0f;
                bands.high[i] = { size * (unit (random) - 0.5f), size * (unit (random) - 0.5f) };
            }
            levels.follow (bands, n % 3000 < 1500 ? 2 : 1);

            const auto punching = hit && phase < 4100;
            MixingDebleedEngine::BandGains::Step step;
            step.floor = n % 9000 < 4500 ? unit (random) * 0.1f : 0.04f + unit (random);
            step.floor = std::min (step.floor, 1.0f);
            step.washWeight = hit ? 1.0f - (float) (phase - 4000) / 2000.0f : 0.0f;
            step.reject = n % 12000 < 6000 ? 0.8f : unit (random);
            step.lowestBandShare = punching ? 1.0f - unit (random) * 0.6f : 1.0f;
            step.followWash = !hit;
            step.protect = hit && phase < 4400;

            ours.process (bands, step);
            plain.process (bands, step, punching);
            for (size_t i = 0; i < 3; ++i)
                ASSERT_EQ (ours.gains()[i], plain.gain[i])
                    << "band " << i << ", sample " << n << ", wire " << wirePercent;
        }
        // Both ways a band can move were taken.
        EXPECT_GT (plain.jumps, 100);
        EXPECT_GT (plain.glides, 10000);
    }
}

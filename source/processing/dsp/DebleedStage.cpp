/*
 * Splits the gated signal into a low and a high band and turns the high band down between hits.
 * prepare must come first, then beginChunk for each chunk, then process once per sample, because
 * holds, ramps and delays are counted in calls. beginChunk turns the settings into constants;
 * process finds hits, which reopen the high band and may start a shell boost. The high band's gain
 * is the product of a body level, a level that follows the detector's top end and a cymbal gain.
 * An extra cut above 350 Hz and the boost are applied to the recombined signal.
 */
#include "processing/dsp/DebleedStage.h"

#include "processing/dsp/FilterLimits.h"

namespace korvel::dsp
{
namespace
{
constexpr double cutoffRampSeconds = 0.03;
// The lower part of the high band that the shell boost lifts ends here, per mode.
constexpr PerMode<float> highBandSplitHz { .basic = 2400.0f, .kick = 2800.0f, .snare = 3200.0f, .toms = 2600.0f };
// How far an open, loud hit may still lower the high band at high Debleed settings.
constexpr PerMode<float> keepFloorAtFull { .basic = 0.75f, .kick = 0.8f, .snare = 0.7f, .toms = 0.75f };
constexpr PerMode<float> extraCutFactor { .basic = 0.75f, .kick = 0.45f, .snare = 1.0f, .toms = 0.75f };
constexpr float tiny = 1e-9f;

// Zero is raised to 1e-9 so that the logarithm stays finite, and the result stops at -100 dB.
float levelDb (float gain) noexcept { return std::max (-100.0f, 20.0f * std::log10 (std::max (tiny, gain))); }

// The coefficient is the share of the old value that is kept, so one nearer 1 moves more slowly:
// from 0 towards 1 with 0.9, the first step gives 0.1.
float follow (float envelope, float x, float riseCoef, float fallCoef) noexcept
{
    const float c = x > envelope ? riseCoef : fallCoef;
    return (1.0f - c) * x + c * envelope;
}
} // namespace

float DebleedStage::cutoffFor (float debleedPercent, float cutHz) noexcept
{
    const float deb = clamp (debleedPercent, 0.0f, 100.0f);
    // A cut of 1500 Hz leaves the Debleed curve as it is; 3000 Hz doubles the cutoff, and the
    // factor stops at 0.15 and 4.
    const float scale = clamp (cutHz / 1500.0f, 0.15f, 4.0f);
    return clamp (debleedPercentToCutoffHz (deb) * scale, 20.0f, 20000.0f);
}

void DebleedStage::prepare (double newSampleRate, int chunkSize, LowpassKernelBank& kernelBank, float debleedCutoffHz)
{
    sampleRate = newSampleRate;
    // Kept as a pointer, so the bank has to outlive its use here.
    bank = &kernelBank;

    debleedCutoffSmoother.reset (sampleRate, cutoffRampSeconds);
    debleedCutoffSmoother.setCurrentAndTargetValue (debleedCutoffHz);

    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    const auto detectorHfCoefficients = Coefficients::makeHighPass (sampleRate, 2000.0f, 0.707f);
    const juce::dsp::ProcessSpec stereo { sampleRate, (juce::uint32) chunkSize, 2 };
    const auto setUp = [&stereo] (Svf& filter, juce::dsp::StateVariableTPTFilterType type, float hz)
    {
        filter.prepare (stereo);
        filter.reset();
        filter.setType (type);
        filter.setCutoffFrequency (hz);
    };
    using Type = juce::dsp::StateVariableTPTFilterType;
    setUp (debleedHighpass, Type::highpass, limitToNyquist (debleedCutoffHz, sampleRate));
    setUp (highBandLowpass, Type::lowpass, limitToNyquist (highBandSplitHz.basic, sampleRate));
    // 0.707, a shade under the default 1/sqrt(2), as the lower high band was tuned with.
    highBandLowpass.setResonance (0.707f);
    setUp (hfDetectorHighpass, Type::highpass, 1000.0f);
    setUp (extraCutHighpass, Type::highpass, 350.0f);
    for (int channel = 0; channel < 2; ++channel)
        detectorHfFilters.setCoefficients (channel, *detectorHfCoefficients);
    detectorHfFilters.reset();
    lastSplitHz = highBandSplitHz.basic;

    // All three bands see the same mono sample, one per lane; shellBoostDb weighs the two low ones
    // against the high one.
    const std::array shellBands { Coefficients::makeBandPass (sampleRate, 72.0f, 0.55f),
                                  Coefficients::makeBandPass (sampleRate, 220.0f, 0.6f),
                                  Coefficients::makeHighPass (sampleRate, 1400.0f, 0.7f) };
    for (size_t i = 0; i < shellBands.size(); ++i)
        shellAnalysisFilters.setCoefficients ((int) i, *shellBands[i]);
    shellAnalysisFilters.reset();

    // Decay per sample with a 6 ms time constant: at 48 kHz the shell envelope falls to about 37 %
    // in 288 samples.
    c6 = (float) std::exp (-1.0 / (sampleRate * 0.006));

    // A new bank: whatever was installed belongs to the old one.
    lastKernelIndex = -1;
    // NaN equals nothing, so the call below cannot leave early on an unchanged cutoff and has to
    // look up a kernel in the new bank.
    lastDebleedCutoff = std::numeric_limits<float>::quiet_NaN();
    selectDebleedLowpass (debleedCutoffHz);
    reset();
}

// Clears the running state but keeps coefficients and the installed kernel. With no hold or ramp
// pending, an active stage rests at its closed depth until the first hit, and a level already
// above the threshold counts as a rising edge.
void DebleedStage::reset() noexcept
{
    bodyLevel = hfLevel = 1.0f;
    bodyHoldCount = bodyRampIndex = bodyRampLength = debleedRetrigger = 0;
    previousLevelUp = false;
    detectorHfEnvelope = hfEnvelope = 0.0f;
    resetShell();
    shellAnalysisFilters.reset();
    for (auto& ch : firChannels)
        ch.debleedDelayRing.reset();
    extraCutHighpass.reset();
    hfDetectorHighpass.reset();
    highBandLowpass.reset();
}

void DebleedStage::resetShell() noexcept
{
    shellEnvelope = shellPending = 0.0f;
    shellDelay = shellBlock = 0;
}

int DebleedStage::splitLatency (const Chunk& chunk) const noexcept
{
    // The kernel adds its own delay, so the FIR path reads the signal that much earlier: with a
    // latency of 200 samples and a kernel delay of 64, a hit reaches the split after 136.
    const bool firPath = chunk.mixing && !chunk.debMix;
    return firPath ? std::max (0, chunk.latency - LowpassKernelBank::delaySamples) : chunk.latency;
}

void DebleedStage::selectDebleedLowpass (float cutoffHz) noexcept
{
    const float c = clamp (cutoffHz, bank->getMinimumHz(), bank->getMaximumHz());
    // Two checks save work: an unchanged cutoff skips the lookup, and a new cutoff that maps to
    // the same kernel skips the reload. debleedCutoff thus holds the cutoff that brought in the
    // present kernel.
    if (c == lastDebleedCutoff)
        return;
    lastDebleedCutoff = c;

    const int index = bank->indexForCutoff (c);
    if (index == lastKernelIndex)
        return;

    for (auto& ch : firChannels)
        ch.debleedLowpass.assign (bank->getTaps (index).data());
    debleedCutoff = c;
    lastKernelIndex = index;
}

void DebleedStage::beginChunk (const Chunk& chunk) noexcept
{
    current = chunk;
    // These gains are cached by hiCut alone, yet they also depend on threshold, depth and hfE,
    // which may differ in the new chunk.
    cutGains = {};
    const double fs = sampleRate;
    const auto samples = [fs] (double ms) { return roundHalfAwayFromZero (ms * 0.001 * fs); };

    const float deb = clamp (chunk.debleedPercent, 0.0f, 100.0f);
    // debA starts to rise at 25 % Debleed and debB at 50 %; both reach 1 at 100 %. At 70 % they
    // are 0.6 and 0.4.
    v.debA = clamp ((deb - 25.0f) / 75.0f, 0.0f, 1.0f);
    v.debB = clamp ((deb - 50.0f) / 50.0f, 0.0f, 1.0f);
    v.depthDb = debleedPercentToDepth (deb) * clamp (chunk.strTrim * 0.01f, 0.0f, 2.0f);
    const float depthGain = decibelsToGain (-v.depthDb);
    v.active = depthGain < 0.9999f;
    // The level a hit opens to slides from 1 towards the closed depth as debA grows: a depth gain
    // of 0.25 with debA 0.6 gives 0.55.
    v.open0 = 1.0f + (depthGain - 1.0f) * v.debA;
    const float mf = keepFloorAtFull[chunk.mode];
    // At 70 % in basic mode this is (0.95 - 0.4 * 0.2) * 0.4, about 0.35; at 100 % the last factor
    // brings it to 0.
    v.keepFloor = (0.95f + v.debB * (mf - 0.95f)) * (1.0f - v.debA);
    v.extraDb = 12.0f * v.debB;
    v.extraRef = chunk.thresholdDb - (16.0f + 20.0f * v.debB);
    v.extraFactor = extraCutFactor[chunk.mode];

    const float holdMs = std::max (0.0f, chunk.holdMs);
    const int holdSamples = std::max (0, samples (holdMs));
    v.bodyHoldExtra = std::max (0, samples ((1.0f - v.debA) * holdMs));
    const float r = clamp (chunk.relMs, 1.0f, 300.0f);
    // The release shrinks towards 1 ms as debA grows: 100 ms with debA 0.6 becomes 40.6 ms.
    v.bodyReleaseSamples = std::max (1, samples (r + (1.0f - r) * v.debA));
    v.retriggerSamples = std::max (1, samples (chunk.retrig));
    v.shellBlockSamples = std::max (1, roundHalfAwayFromZero (fs * 0.003));
    v.hfE = clamp (deb * 0.01f * clamp (chunk.hfExp * 0.01f, 0.0f, 2.0f), 0.0f, 1.5f);

    v.c1 = c1Cache.evaluate (-1.0 / (fs * 0.001));
    v.c2 = c2Cache.evaluate (-1.0 / (fs * 0.002));
    // The floor of one sample keeps a hold of 0 from dividing by zero.
    v.cHold = cHoldCache.evaluate (-1.0 / std::max (1, holdSamples));
    v.cDebRel = cDebRelCache.evaluate (-1.0 / (clamp (chunk.debRel, 10.0f, 300.0f) * 0.001 * fs));
    v.relShape01 = clamp (chunk.relShape * 0.01f, 0.0f, 1.0f);
    v.cymBias = clamp (chunk.cymBias * 0.01f, 0.0f, 2.0f);

    v.firPath = chunk.mixing && !chunk.debMix;
    v.splitLatency = splitLatency (chunk);
    v.shellDb = chunk.shellOn ? clamp (chunk.shellDb, 0.0f, 12.0f) : 0.0f;
    v.shellEnabled = chunk.shellOn && v.shellDb > 0.0f && v.debA > 0.0f;
    constexpr double marginDb = 0.01;
    // These linear limits let process skip the logarithm for quiet samples. They sit 0.01 dB low
    // so that rounding cannot shut out a sample that the exact dB formula would count; in that
    // margin the formula itself still gives 0.
    v.aboveStartGain = (float) std::pow (10.0, ((double) chunk.thresholdDb + 6.0 - marginDb) / 20.0);
    v.extraStartGain = (float) std::pow (10.0, ((double) v.extraRef - marginDb) / 20.0);

    debleedCutoffSmoother.setTargetValue (cutoffFor (chunk.debleedPercent, chunk.cutHz));
    // skip moves the ramp on by the whole chunk, so the cutoff changes in one step per chunk. Both
    // split paths are updated, whichever is running.
    const float dc = clamp (debleedCutoffSmoother.skip (chunk.numSamples), bank->getMinimumHz(), bank->getMaximumHz());
    if (debleedHighpass.getCutoffFrequency() != dc)
        debleedHighpass.setCutoffFrequency (dc);
    selectDebleedLowpass (dc);

    const float splitHz = highBandSplitHz[chunk.mode];
    if (splitHz != lastSplitHz)
    {
        highBandLowpass.setCutoffFrequency (limitToNyquist (splitHz, sampleRate));
        lastSplitHz = splitHz;
    }
}

DebleedStage::Triggers DebleedStage::findTriggers (const Input& in, const Levels& levels, const LevelReferences& refs,
                                                   const HitScore& hit, float cymbalSmooth) noexcept
{
    const bool levelUp = levels.detEnv > refs.thrGain;
    const bool risingEdge = levelUp && !previousLevelUp;
    // The edge memory and the two counters advance here, so a second call for the same sample
    // would lose edges and shorten the lockouts.
    previousLevelUp = levelUp;
    if (debleedRetrigger > 0)
        --debleedRetrigger;
    if (shellBlock > 0)
        --shellBlock;

    Triggers t;
    // Basic mode takes any hit. The others need an open or well-scored hit, and also its
    // acceptance where a profile gates it.
    t.qualify = current.mode == GateMode::basic
                || ((hit.open || hit.score >= (current.mixing ? 0.35f : 0.25f)) && (!hit.profileGated || hit.accepted));
    const bool strongRise
        = levels.fastRise
          && (levels.fastEnv > refs.thrMinus2 || levels.detEnv > refs.thrMinus6 || levels.mono > refs.thrGain);
    const bool wasReleasing = in.gate.wasReleasing;
    const bool reopen = in.trigger && wasReleasing;
    const bool freshEdge = risingEdge && t.qualify;
    // A strong rise inside a gate that has not begun to release is a new hit too.
    const bool riseInOpenGate = !wasReleasing && strongRise && t.qualify;

    // Reopening and fresh edges ignore the lockouts; only a rise inside an open gate has to wait
    // for them.
    t.shell = reopen || freshEdge || (riseInOpenGate && shellBlock <= 0);
    // For such a rise the cymbal level must stay under a limit that tightens with debA: 0.38 at
    // debA 0.6. At debA 0 cymbals do not matter, and close to 1 no such rise counts.
    t.debleed = reopen || freshEdge
                || (riseInOpenGate && debleedRetrigger <= 0 && v.debA < 0.9999f
                    && (v.debA <= 0.0f || 0.65f - 0.45f * v.debA > cymbalSmooth));
    return t;
}

float DebleedStage::shellBoostDb (const Input& in, bool shellTrigger, const HitScore& hit, float ratioB,
                                  float cymbalSmooth) noexcept
{
    // The shell features run on every active sample, boost or not, so that their filters stay current.
    const bool stereo = current.channels > 1;
    const float mono = stereo ? (in.input.left + in.input.right) * 0.5f : in.input.left;
    const auto bands = shellAnalysisFilters.process (mono);
    const float b1 = std::abs (bands[0]);
    const float b2 = std::abs (bands[1]);
    const float b3 = std::abs (bands[2]);

    if (!v.shellEnabled)
    {
        resetShell();
        return 0.0f;
    }

    if (shellTrigger)
    {
        // Each factor runs from 0 to 1 and they are multiplied, so a single zero vetoes the boost.
        // The low bands count from 10 % of the sum and fully from 48 %; the high band starts to
        // hurt at 1.15 times the low ones and vetoes at 3.15 times.
        const float lowRatio01 = clamp (((b1 + b2) / (b1 + b2 + b3 + tiny) - 0.1f) / 0.38f, 0.0f, 1.0f);
        const float hiNotExcess = 1.0f - clamp ((b3 / (b1 + b2 + tiny) - 1.15f) * 0.5f, 0.0f, 1.0f);
        const float tr01 = clamp ((ratioB - 0.01f) / 0.15f, 0.0f, 1.0f);
        const float g = current.mode == GateMode::basic ? 1.0f : clamp (hit.score, 0.35f, 1.0f);
        const float amount
            = clamp ((1.0f - clamp (cymbalSmooth, 0.0f, 1.0f)) * lowRatio01 * tr01 * hiNotExcess * g, 0.0f, 1.0f);
        if (amount > 0.01f)
        {
            // A second hit while one is still pending merges with it: the larger amount stays and
            // the delay starts again.
            shellPending = std::max (shellPending, amount);
            // The boost waits for the hit to come out of the lookahead.
            shellDelay = v.splitLatency;
            shellBlock = v.shellBlockSamples;
        }
    }

    if (shellPending > 0.0f)
    {
        if (shellDelay > 0)
        {
            --shellDelay;
        }
        else
        {
            shellEnvelope = std::max (shellEnvelope, shellPending);
            shellPending = 0.0f;
        }
    }

    // Taken before the decay, so the first sample gets the full amount: debA 0.6, 6 dB and an
    // envelope of 0.5 give 1.8 dB.
    const float boostDb = v.debA * v.shellDb * shellEnvelope;
    shellEnvelope *= c6;
    return boostDb;
}

DebleedStage::Output DebleedStage::process (const Input& in, const Levels& levels, const LevelReferences& refs,
                                            const HitScore& hit, float cymbalSmooth) noexcept
{
    const bool stereo = current.channels > 1;
    const auto numChannels = (size_t) (stereo ? 2 : 1);
    // A mono chunk leaves the right channel's filters where they stood, for when it comes back.
    const auto filterPair = [stereo] (Svf& filter, LanePair x)
    { return stereo ? filter.processSample (0, x) : filter.processLeftSample (x); };
    // Must run before shellBoostDb, which may start the lockout that findTriggers counts down.
    const auto triggers = findTriggers (in, levels, refs, hit, cymbalSmooth);
    const float shellOutDb = shellBoostDb (in, triggers.shell, hit, levels.ratioB, cymbalSmooth);

    // Body level: each new hit opens the high band, holds it through the lookahead and the hold, then lets it
    // fall to the de-bleed depth.
    if (!v.active)
    {
        bodyLevel = hfLevel = 1.0f;
        bodyHoldCount = bodyRampIndex = bodyRampLength = 0;
    }
    else if (triggers.debleed)
    {
        // The hold starts at detection, ahead of the delayed audio, so it has to span the
        // lookahead before any audible hold begins.
        bodyHoldCount = v.splitLatency + v.bodyHoldExtra;
        bodyRampLength = v.bodyReleaseSamples;
        bodyLevel = hfLevel = v.open0;
        bodyRampIndex = 0;
        debleedRetrigger = v.retriggerSamples;
    }

    // While a qualifying hit stands well above the threshold in an open gate, less of the high band is cut.
    float above = 0.0f;
    bool strongOpen = false;
    if (triggers.qualify && (in.trigger || !in.gate.releasing) && levels.detEnv > v.aboveStartGain)
    {
        const float ldb = levelDb (levels.detEnv);
        // Runs from 0 at 6 dB over the threshold to 1 at 18 dB, less as debA grows: 12 dB over
        // with debA 0.2 gives 0.4, leaving hiCut at 0.6.
        above = clamp ((ldb - current.thresholdDb - 6.0f) / 12.0f, 0.0f, 1.0f) * (1.0f - v.debA);
        strongOpen = ldb - current.thresholdDb > 6.0f && in.gate.gain > 0.98f;
    }
    const float hiCut = 1.0f - above;
    const float hfAmt = v.hfE * hiCut;
    if (!(hiCut == cutGains.hiCut))
    {
        cutGains.hiCut = hiCut;
        cutGains.highGain = decibelsToGainDividingBy20 (-hiCut * v.depthDb);
        cutGains.hfTargetGain = decibelsToGainDividingBy20 (current.thresholdDb - (hfAmt * 7.0f + 4.0f));
        cutGains.hfFloorGain = decibelsToGain (-18.0f * hfAmt);
    }
    const float highGain = cutGains.highGain;

    // The band split. The FIR path reads the dry signal 64 samples early, so that the kernel's delay lines the
    // low band up with the delayed high band.
    const StereoSample split = v.firPath ? in.splitDry : in.dry;
    const float gatedLeft = split.left * in.gate.gain, gatedRight = stereo ? split.right * in.gate.gain : 0.0f;
    auto low = LanePair::zero(), high = LanePair::zero();
    if (v.firPath)
    {
        const float gated[2] { gatedLeft, gatedRight };
        float lowOf[2] {}, highOf[2] {};
        for (size_t c = 0; c < numChannels; ++c)
        {
            auto& ch = firChannels[c];
            ch.debleedDelayRing.push (gated[c]);
            lowOf[c] = ch.debleedDelayRing.apply (ch.debleedLowpass);
            // The high band is the delayed input minus the low band, so the two add up to that
            // input exactly delayed, apart from rounding. The push has to come first, or both
            // reads would be a sample behind.
            highOf[c] = ch.debleedDelayRing.sampleAgo (LowpassKernelBank::delaySamples) - lowOf[c];
        }
        low = LanePair::of (lowOf[0], lowOf[1]);
        high = LanePair::of (highOf[0], highOf[1]);
    }
    else
    {
        const auto gated = LanePair::of (gatedLeft, gatedRight);
        high = filterPair (debleedHighpass, gated);
        low = gated - high;
    }
    // Feeds only the shell boost, but runs on each sample so that the filter is current when a
    // boost starts.
    const auto lowerHigh = filterPair (highBandLowpass, high);

    const float hg = clamp (highGain, 0.0f, 1.0f);
    const float openLevel = 1.0f + (hg - 1.0f) * v.debA;
    if (!v.active)
    {
        bodyLevel = 1.0f;
        bodyRampIndex = bodyRampLength = 0;
    }
    else if (bodyHoldCount > 0)
    {
        --bodyHoldCount;
        bodyLevel = openLevel;
    }
    else if (bodyRampIndex < bodyRampLength)
    {
        // REL SHAPE 0 % releases along a smootherstep, 100 % in a straight line.
        const float p = clamp ((float) bodyRampIndex / (float) std::max (1, bodyRampLength - 1), 0.0f, 1.0f);
        const float s = smootherStep01 (p);
        ++bodyRampIndex;
        const float w = (p - s) * v.relShape01 + s;
        // Moves from the open level to the closed one: from 1 to 0.25, the halfway weight of 0.5
        // gives 0.625.
        bodyLevel = openLevel - w * (openLevel - hg);
    }
    else
    {
        bodyLevel = hg;
    }

    // HF level: the detector's own top end sets how far the high band may stay open.
    const auto detectorTop
        = detectorHfFilters.process (in.detector.left, stereo ? in.detector.right : in.detector.left);
    const float hf0 = std::abs (detectorTop[0]);
    const float hf1 = std::abs (detectorTop[1]);
    const float e = stereo ? (hf0 + hf1) * 0.5f : std::max (hf0, hf1);
    detectorHfEnvelope = follow (detectorHfEnvelope, e, v.c2, v.cHold);
    if (bodyHoldCount > 0)
    {
        hfLevel = openLevel;
    }
    else
    {
        float target = 1.0f;
        if (hfAmt > 0.00001f)
        {
            // A top end at or above this gain leaves the target at 1. At 0.7 of it with hfAmt 0.5,
            // the power gives about 0.54, above the -9 dB floor of 0.35, so 0.54 is used.
            const float tg = cutGains.hfTargetGain;
            if (tg > detectorHfEnvelope)
            {
                const float r = clamp (detectorHfEnvelope / std::max (tg, 1e-6f), 1e-6f, 1.0f);
                // Below half the target the power lies at least 3 * hfAmt dB under the floor, so the floor is the
                // answer without it; in silence that is every sample.
                target = r < 0.5f ? cutGains.hfFloorGain : std::max (cutGains.hfFloorGain, std::pow (r, 3.5f * hfAmt));
            }
        }
        // Opens with the fast c2 and closes with cHold, which follows the hold time.
        hfLevel = (hfLevel - target) * (target > hfLevel ? v.c2 : v.cHold) + target;
    }
    if (strongOpen)
    {
        // Both levels get the floor, so their product can still fall to its square: 0.35 leaves
        // about 0.12.
        hfLevel = std::max (hfLevel, v.keepFloor);
        bodyLevel = std::max (bodyLevel, v.keepFloor);
    }

    const float cymAmt
        = bodyHoldCount > 0 && v.debA <= 0.0f ? 0.0f : clamp (v.hfE * cymbalSmooth * 0.45f * v.cymBias, 0.0f, 1.0f);
    // The cymbal cut is at most 2 dB, and is left out during the hold while debA is 0.
    const float cymGain = 1.0f - (1.0f - decibelsToGain (-2.0f)) * cymAmt;

    // A loud top end in the dry signal takes the wet signal down above 350 Hz as well.
    const auto dryTop = abs (filterPair (hfDetectorHighpass, LanePair::of (in.dry.left, stereo ? in.dry.right : 0.0f)));
    const float dryHf = stereo ? (dryTop.left() + dryTop.right()) * 0.5f : dryTop.left();
    hfEnvelope = follow (hfEnvelope, dryHf, v.c1, v.cDebRel);
    float extra = 1.0f;
    if (v.debB > 0.00001f)
    {
        // Full at 18 dB over extraRef. At 9 dB over, a snare at 70 % Debleed gets half of 4.8 dB,
        // a cut of 2.4 dB.
        const float a
            = hfEnvelope > v.extraStartGain ? clamp ((levelDb (hfEnvelope) - v.extraRef) / 18.0f, 0.0f, 1.0f) : 0.0f;
        const float b = clamp (v.extraFactor * a, 0.0f, 1.0f);
        const float extraDb = -v.extraDb * b;
        // This gain depends on extraDb alone, so unlike cutGains it stays valid from chunk to
        // chunk.
        if (!(extraDb == extraArgument))
        {
            extraArgument = extraDb;
            extraGain = decibelsToGainDividingBy20 (extraDb);
        }
        extra = extraGain;
    }

    const float total = clamp (hfLevel * bodyLevel * cymGain, 0.0f, 1.0f);
    Output out;
    out.gain = total * extra;
    out.splitDry = split;
    // The boost is the gain to add, capped so that total plus boost stays within 1: a total of 0.8
    // doubled by the shell adds just 0.2.
    const float boost = shellOutDb > 0.00001f
                            ? std::max (0.0f, std::min (1.0f, total * decibelsToGainDividingBy20 (shellOutDb)) - total)
                            : 0.0f;
    auto wet = LanePair::splat (total) * high + low;
    // Filtered even when no extra cut applies, so that the filter's state follows the signal.
    const auto aboveExtraCut = filterPair (extraCutHighpass, wet);
    if (extra < 0.9999f)
        wet = wet + LanePair::splat (extra - 1.0f) * aboveExtraCut;
    // Added after the extra cut, so the cut does not reduce the boost; out.gain does not include
    // it.
    wet = wet + LanePair::splat (boost) * lowerHigh;
    out.wet = { wet.left(), stereo ? wet.right() : 0.0f };
    return out;
}
} // namespace korvel::dsp

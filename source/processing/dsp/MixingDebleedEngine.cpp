/*
 * Finds the hits of one drum and shapes the audio around each of them, one sample at a time. For
 * every sample a detector runs first: it writes a history record and, once a hit is confirmed,
 * books a window ahead on the delayed timeline. processSample then picks up a window that starts
 * on this sample, moves the gate, the wash weight, the band gains and the body envelope, and only
 * then advances sampleCount, the clock they all share. prepare must come before setParameters,
 * which turns times into sample counts at the prepared rate. SharedRamps supplies the depth, band
 * floor and body amount that processSample takes.
 */
#include "processing/dsp/MixingDebleedEngine.h"

#include "processing/dsp/GateCurves.h"

#include <algorithm>
#include <cmath>

namespace korvel::dsp
{
namespace
{
constexpr size_t index (EngineValue value) noexcept { return static_cast<size_t> (value); }
constexpr auto attackProtect = index (EngineValue::attackProtect);
constexpr auto wirePct = index (EngineValue::wirePct);
constexpr auto cleanupPct = index (EngineValue::cleanupPct);
constexpr auto bleedMemory = index (EngineValue::bleedMemory);
constexpr auto bleedReject = index (EngineValue::bleedReject);
constexpr auto releaseShape = index (EngineValue::releaseShape);
constexpr auto punchPct = index (EngineValue::punchPct);
constexpr auto bodyAmount = index (EngineValue::bodyAmount);
constexpr auto bodyHold = index (EngineValue::bodyHold);
constexpr auto bodyRelease = index (EngineValue::bodyRelease);

// Sets the length of the gate's opening ramp as well as how far back the level detector looks for
// the start of a rise: 144 samples at 48 kHz.
constexpr double preOpenSeconds = 0.003;
constexpr double rampSeconds = 0.02;
// Bounds the lookahead, since setParameters clamps it to one less than the number of records this
// gives.
constexpr double historySeconds = 0.05;
constexpr int historySpareRecords = 8;
constexpr float maximumDepthDb = 28.0f;
constexpr float maximumReductionDb = 60.0f;
// ln(100): the wash weight falls to 1 % at the end of Hold plus the wire time.
constexpr float washFallToOnePercent = 4.6051702f;
constexpr double washDecayToOnePercent = 4.605170186;
constexpr float negligibleWashWeight = 1e-9f;
// How much of a tail is kept; at the default settings the weight is negligible after about 0.2 s.
constexpr double washTailKeptSeconds = 0.5;
// Lowest band first. At WIRE 50 % the lowest band keeps at least 0.425 of the range above its
// floor, before the wash weight scales it.
constexpr std::array<float, EngineBands::highBands> wireFloorShare { 0.85f, 0.55f, 0.25f };

// The coefficient with which a one-pole's distance to its target shrinks to 1/e in the given time.
// 1 ms at 48 kHz gives exp(-1/48), about 0.979.
float timeCoefficient (double seconds, double sampleRate) noexcept
{
    return (float) std::exp (-1.0 / (seconds * sampleRate));
}
float smoothstep (float x) noexcept { return x * x * (3.0f - 2.0f * x); }
float clamp01 (float x) noexcept { return std::clamp (x, 0.0f, 1.0f); }
} // namespace

// Returns min(m^e, depthGain) but skips the power where the depth gain wins. With CLEAN at 50 %
// and a depth gain of 0.5 the crossover is 0.5^2 = 0.25: m = 0.3 returns 0.5 straight away, while
// m = 0.09 takes the power and returns 0.3. At e = 0 the crossover is 0, so the depth gain is
// always returned.
float MixingDebleedEngine::BandFloor::evaluate (float oldPathGain, float cleanupPercent, float depthGain) noexcept
{
    const auto e = cleanupPercent * 0.01f;
    if (e != exponent || depthGain != depth)
    {
        exponent = e;
        depth = depthGain;
        crossover = e > 0.0f ? std::pow (depthGain, 1.0f / e) : 0.0f;
        // The cached power belongs to the old exponent. As m is clamped above 0, -1 can never
        // match it and the next power is taken anew.
        gain = -1.0f;
    }
    const auto m = std::clamp (oldPathGain, 1e-12f, 1.0f);
    if (m >= crossover)
        return depthGain;
    if (m != gain)
    {
        gain = m;
        powered = std::pow (m, e);
    }
    return std::min (powered, depthGain);
}

void MixingDebleedEngine::BandGains::setCoefficients (float memoryCoefficient, float gainCoefficient,
                                                      float wirePercent) noexcept
{
    memoryCoef.fill (memoryCoefficient);
    memoryInput.fill (1.0f - memoryCoefficient);
    gainCoef.fill (gainCoefficient);
    // Only three lanes are written; the fourth keeps its initial 0.
    for (size_t i = 0; i < wireFloorShare.size(); ++i)
        wireFloor[i] = wirePercent * 0.01f * wireFloorShare[i];
}

// With an empty snapshot the wash explains nothing, so a hit that comes before the memory has
// learnt any wash is kept in full.
void MixingDebleedEngine::BandGains::reset() noexcept
{
    bandMemory.fill (0.0f);
    bandSnapshot.fill (0.0f);
    bandGain.fill (1.0f);
}

// Both ramps restart from 0, so the first targets fade in over 20 ms. lastDepth may stay, because
// the gain cached with it depends on the depth alone.
void MixingDebleedEngine::SharedRamps::prepare (double rate) noexcept
{
    for (auto* ramp : { &depthRamp, &bodyRamp })
    {
        ramp->reset (rate, rampSeconds);
        ramp->setCurrentAndTargetValue (0.0f);
    }
    floor = {};
}

// The two percentages multiply: de-bleed 50 % with CLEAN 80 % gives a depth of 0.4, or -11.2 dB.
// The exponent's copy of CLEAN changes at once, while the depth built from it ramps.
void MixingDebleedEngine::SharedRamps::setTargets (float debleedPercent, const MixingDebleedEngine& engine) noexcept
{
    cleanupPercent = engine.settings[cleanupPct];
    depthRamp.setTargetValue (clamp01 (debleedPercent * 0.01f * cleanupPercent * 0.01f));
    bodyRamp.setTargetValue (engine.settings[bodyAmount] * 0.01f);
}

// Call it once per sample and hand the result to both engines; a second call would run the ramps
// at double speed. At depth 0 the floor is 1, which lets the band gains settle at unity.
MixingDebleedEngine::SharedRamps::Values MixingDebleedEngine::SharedRamps::next (float oldPathGain) noexcept
{
    const auto depth = depthRamp.getNextValue();
    if (depth != lastDepth)
    {
        lastDepth = depth;
        const auto depthDb = -maximumDepthDb * depth;
        lastDepthGain = decibelsToGainDividingBy20 (depthDb);
    }
    const auto bandFloor = depth > 0.0f ? floor.evaluate (oldPathGain, cleanupPercent, lastDepthGain) : 1.0f;
    return { depth, bandFloor, bodyRamp.getNextValue() };
}

MixingDebleedEngine::MixingDebleedEngine()
    : settings (newEngineDefaults)
    , lastSettings (newEngineDefaults)
{
}

// Allocates every buffer. The derived counts stay stale until the next setParameters, which is
// forced to recompute them because derivedValid is cleared here.
void MixingDebleedEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    derivedValid = false;
    // At least 1, as processSample divides by it.
    preOpenSamples = std::max (1, roundHalfAwayFromZero (preOpenSeconds * sampleRate));

    historyRecords = (int) std::ceil (historySeconds * sampleRate) + historySpareRecords;
    // At 48 kHz 2408 records round up to 4096 slots, with a mask of 4095.
    const auto capacity = (size_t) juce::nextPowerOfTwo (historyRecords);
    slotMask = (std::int64_t) capacity - 1;
    history.assign (capacity, Record {});
    windows.assign (capacity, Window {});
    washTail.assign ((size_t) std::ceil (washTailKeptSeconds * sampleRate), WashTailEntry {});
    // Fresh table entries carry generation 0, so starting at 1 marks them all as not yet worked
    // out.
    washGeneration = 1;

    pole01ms.set (timeCoefficient (0.0001, sampleRate));
    pole4ms.set (timeCoefficient (0.004, sampleRate));
    pole025ms.set (timeCoefficient (0.00025, sampleRate));
    pole8ms.set (timeCoefficient (0.008, sampleRate));
    coef30ms = timeCoefficient (0.03, sampleRate);
    pole1500Hz.set ((float) std::exp (-2.0 * juce::MathConstants<double>::pi * 1500.0 / sampleRate));

    punchSamples = std::max (1, roundHalfAwayFromZero (0.002 * sampleRate));
    levelCandidateSamples = (int) (0.01 * sampleRate);
    levelHoldOffSamples = std::max (1, (int) (0.003 * sampleRate));
    transientLeadSamples = (int) (0.00015 * sampleRate);
    transientHoldOffSamples = std::max (1, (int) (0.012 * sampleRate));
    // At least 1, so the look-back never reads the record being written.
    transientPeakLag = std::max (1, roundHalfAwayFromZero (0.0015 * sampleRate));
    windowTailSamples = (int) (0.01 * sampleRate);
    reset();
}

// Restarts the clock at 0, with -1 standing for no position. The windows must be cleared along
// with it, or one booked on the old clock could match a position on the new one. Settings, derived
// counts and the wash table survive, as none of them depends on the audio.
void MixingDebleedEngine::reset() noexcept
{
    std::fill (history.begin(), history.end(), Record {});
    std::fill (windows.begin(), windows.end(), Window {});
    bodyEnv = 0.0f;
    bandGains.reset();
    sampleCount = 0;
    levelPending = transientPending = -1;
    levelHoldOffEnd = transientHoldOffEnd = -1;
    onsetPos = acceptedOnsetPos = attackEnd = -1;
    lowPass1500 = hfFast = hfSlow = hfPeak = lowFast = lowSlow = lowAtTrigger = 0.0f;
    gateGain = gateStartGain = washWeight = washWeightDecay = 0.0f;
    levelCount = transientCount = 0;
    lateOnsets = 0;
    inOnset = washTailSpent = false;
    levelArmed = transientArmed = true;
}

// Replaces a setting that is not finite with its default and clamps the others to their range.
// Cheap to call repeatedly: exponentials and counts are redone only when a setting, the hold time
// or the sample rate has changed.
void MixingDebleedEngine::setParameters (const Parameters& p) noexcept
{
    for (size_t i = 0; i < settings.size(); ++i)
    {
        const auto value = p.settings[i];
        settings[i] = std::isfinite (value) ? std::clamp (value, newEngineMinimums[i], newEngineMaximums[i])
                                            : newEngineDefaults[i];
    }

    // Keeps the delayed record that the gate reads, and a window booked ahead, within the ring.
    // Before prepare there are no records and the lookahead becomes 0.
    lookaheadSamples = std::clamp (p.lookaheadSamples, 0, std::max (0, historyRecords - 1));
    attackSamples = p.attackSamples;
    // A count of 0 would accept a candidate whose level never confirmed it.
    confirmSamples = std::max (1, p.confirmSamples);
    releaseCoef = p.releaseCoef;

    if (derivedValid && settings == lastSettings && p.holdMs == lastHoldMs)
        return;

    lastSettings = settings;
    lastHoldMs = p.holdMs;
    holdMs = p.holdMs;
    derivedValid = true;
    recomputeDerived();
}

// Converts the settings to samples at the current rate. At 48 kHz WIRE 50 % gives 6 ms, 288
// samples, and the release shape runs from an exponent of 0.5 at 0 % to 2 at 100 %.
void MixingDebleedEngine::recomputeDerived() noexcept
{
    const auto fs = sampleRate;
    protectSamples = roundHalfAwayFromZero (fs * 0.001 * settings[attackProtect]);
    wireMinSamples = std::min (roundHalfAwayFromZero (0.008 * fs), protectSamples);
    wireSamples = roundHalfAwayFromZero (fs * 0.012 * settings[wirePct] * 0.01);
    // At least 1, so that hold plus wire, the divisor of both wash curves, is never 0.
    holdSamples = std::max (1, roundHalfAwayFromZero (fs * 0.001 * holdMs));
    shapeExponent = settings[releaseShape] * 0.01f * 1.5f + 0.5f;
    bandGains.setCoefficients (timeCoefficient (settings[bleedMemory] * 0.001, fs), timeCoefficient (0.0002, fs),
                               settings[wirePct]);
    bodyHoldSamples = roundHalfAwayFromZero (settings[bodyHold] * fs * 0.001);
    bodyReleaseCoef = (float) std::exp (-1.0 / (settings[bodyRelease] * fs * 0.001));
    washDecayPerSample = (float) std::exp (-washDecayToOnePercent / (double) (holdSamples + wireSamples));
    // The new curve may still have weight where the old one had run out.
    washTailSpent = false;

    // Raising the generation outdates every stored weight without touching the table. On
    // wrap-around 0 would match entries never written, so the table is cleared and counting
    // restarts at 1.
    if (++washGeneration == 0)
    {
        std::fill (washTail.begin(), washTail.end(), WashTailEntry {});
        washGeneration = 1;
    }
}

float MixingDebleedEngine::workOutWashTailWeight (std::int64_t j) noexcept
{
    const auto weight
        = std::exp (-washFallToOnePercent * std::pow ((float) j / (float) (holdSamples + wireSamples), shapeExponent));
    // Positions past the table are worked out afresh each time.
    if (j < (std::int64_t) washTail.size())
        washTail[(size_t) j] = { weight, washGeneration };
    return weight;
}

// Fills the slot of the current sample, so it must run before processSample advances the clock.
// The transient peak starts at 0 and only the transient detector sets it afterwards.
MixingDebleedEngine::Record& MixingDebleedEngine::writeRecord (const DetectorInput& in) noexcept
{
    auto& record = history[slot (sampleCount)];
    record = { in.fastEnvelope, in.detectorEnvelope, in.allowed && in.detectorEnvelope > in.lowThresholdGain, 0.0f };
    return record;
}

// Moves from armed to pending to accepted or dropped. A candidate is accepted after confirmSamples
// samples in a row above the threshold while allowed; one miss restarts the count.
void MixingDebleedEngine::detectOnsetByLevel (const DetectorInput& in) noexcept
{
    if (history.empty())
        return;

    writeRecord (in);
    const auto x = in.fastEnvelope;
    const auto y = in.detectorEnvelope;
    const auto threshold = in.thresholdGain;

    // Re-arming needs the fast envelope to fall back to the slower one or near silence. These
    // limits lie below the trigger's, so one long rise cannot trigger twice.
    if (x < std::max (1.02f * y, 0.1f * threshold))
        levelArmed = true;

    if (levelPending < 0)
    {
        if (!(levelArmed && sampleCount >= levelHoldOffEnd && x > std::max (1.1f * y, 0.15f * threshold)))
            return;

        // The onset is where the fast envelope left the level it rose from, at most 3 ms back.
        const auto base = std::max (y + 0.05f * (x - y), 0.025f * threshold);
        const auto searchable = (int) std::min ((std::int64_t) preOpenSamples, sampleCount);
        auto candidate = sampleCount - searchable;
        for (int back = 1; back <= searchable; ++back)
        {
            // With y = 0.1, x = 0.3 and a threshold of 0.2 the base is 0.11, and the candidate is
            // the sample after the latest one at or below it. If none is that low, the furthest
            // sample searched stands.
            if (history[slot (sampleCount - back)].fastEnvelope <= base)
            {
                candidate = sampleCount - back + 1;
                break;
            }
        }
        levelPending = candidate;
        levelCount = 0;
        levelArmed = false;
    }

    // The sample that began the candidate is its first confirming sample too.
    levelCount = (x > threshold && in.allowed) ? levelCount + 1 : 0;

    auto ended = false;
    if (levelCount >= confirmSamples)
    {
        acceptOnset (levelPending);
        // Counted from the moment of acceptance, not from the backdated onset.
        levelHoldOffEnd = sampleCount + levelHoldOffSamples;
        ended = true;
    }
    else if (sampleCount - levelPending > levelCandidateSamples || x < 0.05f * threshold)
    {
        // Dropped 10 ms after the backdated start, or as soon as the level collapses. No hold-off
        // follows, but the detector still has to re-arm.
        ended = true;
    }

    if (ended)
    {
        levelCount = 0;
        levelPending = -1;
    }
}

// Triggers on a jump in the part above 1500 Hz, then waits for the low part to rise too before
// accepting the hit. The filters run on every sample, ahead of the early return, so their state is
// always current.
void MixingDebleedEngine::detectOnsetByTransient (float inputSample, const DetectorInput& in) noexcept
{
    if (history.empty())
        return;

    auto& record = writeRecord (in);

    lowPass1500 = pole1500Hz.step (lowPass1500, inputSample);
    const auto h = std::abs (inputSample - lowPass1500);
    hfSlow = pole4ms.step (hfSlow, h);
    hfFast = pole01ms.step (hfFast, h);
    lowFast = pole025ms.step (lowFast, std::abs (lowPass1500));
    lowSlow = pole8ms.step (lowSlow, lowFast);

    if (hfFast < 1.12f * hfSlow)
        transientArmed = true;

    const auto threshold = in.thresholdGain;
    const auto earlierPeak
        = sampleCount >= transientPeakLag ? history[slot (sampleCount - transientPeakLag)].transientPeak : 0.0f;
    // The jump must beat three things: the recent average, the decaying peak of 1.5 ms ago and a
    // small absolute step. With hfSlow at 0.01 and an earlier peak of 0.012, hfFast has to exceed
    // 0.021, not just 0.016.
    const auto isTransient = hfFast > 1.6f * hfSlow && hfFast > 1.75f * earlierPeak
                             && hfFast - hfSlow > std::max (0.025f * threshold, 1e-6f);

    hfPeak = std::max (hfPeak * coef30ms, hfFast);
    record.transientPeak = hfPeak;

    if (transientPending < 0)
    {
        if (!(transientArmed && sampleCount >= transientHoldOffEnd && isTransient))
            return;

        transientCount = 0;
        transientArmed = false;
        // Frozen here, so confirmation measures the low end against its level before the hit and
        // not against an average that rises with it.
        lowAtTrigger = lowSlow;
        transientPending = std::max ((std::int64_t) 0, sampleCount - transientLeadSamples);
    }

    // The sample that began the candidate is its first confirming sample too.
    const auto confirms
        = in.allowed && in.fastEnvelope > threshold && lowFast > std::max (1.08f * lowAtTrigger, 0.06f * threshold);
    transientCount = confirms ? transientCount + 1 : 0;

    if (transientCount >= confirmSamples)
    {
        acceptOnset (transientPending);
        transientHoldOffEnd = sampleCount + transientHoldOffSamples;
        transientPending = -1;
        transientCount = 0;
    }
    else if (sampleCount - transientPending > std::max (1, lookaheadSamples - preOpenSamples))
    {
        // Once older than the lookahead less the pre-open time, a candidate's window would have to
        // start in the past. With 480 and 144 samples that is after 336.
        transientPending = -1;
        transientCount = 0;
    }
}

// The detector stays disarmed until the top end calms down, so a sound already under way cannot
// trigger. The filters and a window that has already begun carry on.
void MixingDebleedEngine::resetOnsetDetector() noexcept
{
    transientPending = -1;
    transientCount = 0;
    transientArmed = false;
    std::fill (windows.begin(), windows.end(), Window {});
}

// Shifts a detected position onto the delayed timeline. With a lookahead of 480 and a pre-open of
// 144, position 1000 gives an onset at 1480 and a start at 1336.
void MixingDebleedEngine::acceptOnset (std::int64_t position) noexcept
{
    auto onset = position + lookaheadSamples;
    auto start = onset - preOpenSamples;
    if (start < sampleCount)
    {
        // A late hit still gets its full opening ramp, starting now: at sample 1400 the example
        // above would start at 1400 with its onset at 1544. processSample finds it on this same
        // sample because the detector runs first.
        ++lateOnsets;
        start = sampleCount;
        onset = sampleCount + preOpenSamples;
    }
    windows[slot (start)] = { start, onset };
}

// Must follow the detector call of the same sample. Before prepare it returns the dry signal
// untouched.
MixingDebleedEngine::Output MixingDebleedEngine::processSample (const EngineBands& bands,
                                                                const SharedRamps::Values& shared, int channels,
                                                                float floorGain) noexcept
{
    if (history.empty())
        return { bands.dry[0], bands.dry[1] };

    const auto n = sampleCount;
    const auto pre = (float) preOpenSamples;

    // The slot may hold an old window, so only an exact match of the start counts.
    if (const auto& window = windows[slot (n)]; window.start == n)
    {
        // Carries the previous hit's weight over as a decaying lower bound; otherwise the new
        // ramp, which begins at 0, would make the bands dip between close hits.
        washWeightDecay = washWeight;
        gateStartGain = gateGain;
        bandGains.takeSnapshot();
        inOnset = true;
        onsetPos = acceptedOnsetPos = window.onset;
        washTailSpent = false;
        // Never shortens an attack that is still running.
        attackEnd = std::max (attackEnd, window.onset + attackSamples);
    }

    // The gate: a smoothstep over the 3 ms before the onset, open through the attack and while the detector that
    // found the hit stays above its low threshold, then a one-pole release towards the floor.
    {
        // Reads the record from lookaheadSamples ago, which lines the detector up with the delayed
        // audio; the first test avoids positions before the start.
        const auto delayedAboveLow
            = [this, n] { return n >= lookaheadSamples && history[slot (n - lookaheadSamples)].aboveLowThreshold; };
        // Opening begins at the gain the gate had when the window started, so a hit during a
        // release does not jump. From 0.2, halfway through the ramp, the gate stands at 0.6.
        float target = 0.0f;
        if (n <= onsetPos)
            target
                = gateStartGain + (1.0f - gateStartGain) * smoothstep (clamp01 ((pre - (float) (onsetPos - n)) / pre));
        else if (n <= attackEnd || (inOnset && delayedAboveLow()))
            target = 1.0f;
        else
        {
            // Once the release has begun, rising above the low threshold again does not reopen the
            // gate; only a new window does.
            inOnset = false;
            target = floorGain + (gateGain - floorGain) * releaseCoef;
        }
        // A raised Reduction floor lifts the gate at once.
        gateGain = std::clamp (target, floorGain, 1.0f);
    }

    const auto depth = shared.depth;
    const auto bandFloor = shared.bandFloor;

    const auto hasOnset = acceptedOnsetPos >= 0;
    // Samples since the onset, negative during the pre-open ramp.
    const auto k = hasOnset ? n - acceptedOnsetPos : 0;
    const auto kf = (float) k;

    float weight = 0.0f;
    if (hasOnset)
    {
        if (k >= -preOpenSamples && k < 0)
            weight = smoothstep ((kf + pre) / pre);
        else if (k >= 0 && k <= protectSamples)
            weight = 1.0f;
        else if (k > protectSamples && !washTailSpent)
        {
            weight = washTailWeight (k - protectSamples);
            // Past a billionth the weight can no longer move a band gain by more than rounding does.
            if (weight < negligibleWashWeight)
            {
                weight = 0.0f;
                washTailSpent = true;
            }
        }
    }
    washWeightDecay *= washDecayPerSample;
    washWeight = std::max (washWeightDecay, weight);

    const auto inProtect = hasOnset && k >= 0 && k <= protectSamples;
    // Until this window ends the wash memory is frozen, so that the hit itself is not learnt as
    // wash. With a protect time of at least 8 ms and WIRE at 50 % it ends 24 ms after the onset.
    const auto inWindow = hasOnset && k >= -preOpenSamples && k <= wireMinSamples + windowTailSamples + wireSamples;
    const auto reject = settings[bleedReject] * 0.01f;
    const auto punch = settings[punchPct];
    const auto punching = punch > 0.0f && hasOnset && k >= -preOpenSamples && k < punchSamples;

    // The punch lets the lowest band's attack through: at the onset the wash explains PUNCH % less of it, and the
    // whole again by the end of the punch time.
    auto lowestBandShare = 1.0f;
    // With PUNCH at 40 % the share is 0.6 up to the onset, 0.8 halfway through the punch time and
    // 1 at its end.
    if (punching)
        lowestBandShare = 1.0f - (1.0f - smoothstep (clamp01 (kf / (float) punchSamples))) * punch * 0.01f;
    bandGains.process (bands, { bandFloor, washWeight, reject, lowestBandShare, !inWindow, inProtect });
    const auto& bandGain = bandGains.gains();

    float bodyWeight = 0.0f;
    if (hasOnset)
    {
        if (k >= 0 && k <= bodyHoldSamples)
            bodyWeight = 1.0f;
        else if (k >= -preOpenSamples && k < 0)
            bodyWeight = smoothstep ((kf + pre) / pre);
    }
    // Rises with the weight at once and falls only by the body release.
    bodyEnv = std::max (bodyEnv * bodyReleaseCoef, bodyWeight);
    const auto bodyShare = clamp01 (shared.bodyAmount * bodyEnv);
    // Moves from the gate gain towards 1: a gate of 0.2 with a share of 0.5 gives 0.6. The outer
    // maximum keeps rounding from pushing it below the gate.
    const auto bodyGain = std::max (gateGain, std::min (1.0f, gateGain + (1.0f - gateGain) * bodyShare));
    const auto restoresBody = bodyShare > 0.0f && bodyGain > gateGain;

    // Both channels side by side, each sum in the order of the bands; a mono engine leaves the right channel at 0.
    const auto pair = [] (const std::array<float, EngineBands::channels>& v)
    { return _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (v.data())); };
    auto y = pair (bands.dry);
    // At depth 0 the dry signal is used instead of the sum of the bands. Otherwise only the three
    // high bands are scaled; the low band passes at unity.
    if (depth > 0.0f)
    {
        y = _mm_add_ps (pair (bands.low), _mm_mul_ps (pair (bands.high[0]), _mm_set1_ps (bandGain[0])));
        y = _mm_add_ps (y, _mm_mul_ps (pair (bands.high[1]), _mm_set1_ps (bandGain[1])));
        y = _mm_add_ps (y, _mm_mul_ps (pair (bands.high[2]), _mm_set1_ps (bandGain[2])));
    }
    const auto gate = _mm_set1_ps (gateGain);
    auto out = _mm_mul_ps (y, gate);
    if (restoresBody)
    {
        const auto body = pair (bands.body);
        // Takes the body out of the sum before gating and adds it back at its own gain, so it is
        // not counted twice.
        out = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (y, body), gate), _mm_mul_ps (body, _mm_set1_ps (bodyGain)));
    }
    if (channels < 2)
        out = _mm_move_ss (_mm_setzero_ps(), out);

    // The only place where the clock advances, after everything that reads this sample's position.
    ++sampleCount;
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, out);
    return { lanes[0], lanes[1] };
}

// Averages the linear gains before converting, so a mean of 0.5 reads as about 6 dB. A mean of 0
// has an infinite logarithm, which the limit turns into 60 dB.
float MixingDebleedEngine::getHighBandReductionDb() const noexcept
{
    const auto& bandGain = bandGains.gains();
    const auto mean = (bandGain[0] + bandGain[1] + bandGain[2]) / 3.0f;
    return -std::max (20.0f * std::log10 (mean), -maximumReductionDb);
}
} // namespace korvel::dsp

/*
 * Computes the gate's gain sample by sample from a trigger and the detector level. An opening runs
 * a short attack, the hold is refilled while the level stays up, a long tail may wait for the
 * drum's decay, and then the gain falls towards the reduction floor. beginChunk must supply the
 * timing before process is called.
 */
#include "processing/dsp/GateEnvelope.h"

#include <algorithm>

namespace korvel::dsp
{
namespace
{
constexpr double attackSeconds = 0.002;
// A hit twice as loud as the threshold rings longer, so it may not retrigger for a further 4 ms.
constexpr float loudHitExtraMs = 4.0f;
// Keeps a ramp from starting at exactly zero when the gate was fully closed.
constexpr float rampStartMinimum = 1e-6f;
} // namespace

void GateEnvelope::beginChunk (const Timing& chunkTiming) noexcept
{
    timing = chunkTiming;
    const auto samplesFor
        = [fs = timing.sampleRate] (float ms) { return std::max (1, roundHalfAwayFromZero (ms * 0.001 * fs)); };
    attackSamples = std::max (1, roundHalfAwayFromZero (timing.sampleRate * attackSeconds));
    retriggerSamples = samplesFor (timing.retriggerMs);
    loudRetriggerSamples = samplesFor (timing.retriggerMs + loudHitExtraMs);
}

GateOutput GateEnvelope::process (bool trigger, float detEnv, float mono, float reductionFloor,
                                  const LevelReferences& refs) noexcept
{
    auto& s = state;
    const bool wasReleasing = s.releasing;
    const bool loud = detEnv > 2.0f * refs.thrGain || mono > 2.0f * refs.thrGain;
    // The block starts when a trigger ends a release. In Basic at 48 kHz that is 192 samples, or
    // 384 for a loud hit.
    const int minInterval = loud ? loudRetriggerSamples : retriggerSamples;

    if (!s.releasing)
        s.peak = std::max (s.peak, detEnv);

    // Triggers are ignored during the block, but the hold keeps counting down.
    if (s.retriggerBlock > 0)
    {
        s.releasing = false;
        if (s.holdCount > 0)
            --s.holdCount;
    }
    else if (trigger)
    {
        // Only a trigger during the release restarts the attack; on an open gate it just refills
        // the hold.
        if (s.releasing)
        {
            s.attackLength = s.attackCount = attackSamples;
            s.attackStart = std::max (rampStartMinimum, s.gain);
            s.peak = detEnv;
            s.retriggerBlock = minInterval;
            s.releaseRampCount = s.releaseRampLength = 0;
            s.nonFallingCount = 0;
        }
        s.holdCount = timing.holdPartSamples;
        s.releasing = false;
    }
    else if (!s.releasing && detEnv > refs.thrLow)
    {
        // The lower threshold keeps an open gate open. Once the release has begun, level alone
        // does not reopen it.
        s.holdCount = timing.holdPartSamples;
    }
    else if (s.holdCount > 0)
    {
        --s.holdCount;
    }
    else if (!holdsOnDecay (detEnv, refs))
    {
        release (reductionFloor);
    }

    if (s.retriggerBlock > 0)
        --s.retriggerBlock;
    s.previousDetector = detEnv;

    // Comes after the branches so that a trigger's own sample already takes the first attack step.
    advanceAttack();
    return { s.gain, s.releasing, wasReleasing };
}

// Counts as it tests, so it may run just once per sample.
bool GateEnvelope::holdsOnDecay (float detEnv, const LevelReferences& refs) noexcept
{
    auto& s = state;
    if (!(timing.tailShape > 0.0f) || s.releasing)
        return false;

    // With a factor of 0.11 and a peak of 0.5 the level must stay above 0.055, unless floorGain is
    // higher.
    const float releaseFloor = std::max (refs.floorGain, timing.releaseFloorFactor * s.peak);
    if (!(detEnv > releaseFloor))
        return false;

    // A drum that is still dying away keeps the gate open; once the level stops falling the release may begin.
    s.nonFallingCount = detEnv < s.previousDetector - 0.00001f ? 0 : s.nonFallingCount + 1;
    return s.nonFallingCount < timing.steadyWindow;
}

void GateEnvelope::release (float reductionFloor) noexcept
{
    auto& s = state;
    if (!s.releasing && s.releaseRampCount <= 0)
    {
        s.releaseRampLength = s.releaseRampCount = timing.releaseEntrySamples;
        s.releaseRampStart = std::max (rampStartMinimum, s.gain);
    }

    // The ramp aims at this moving exponential, so the gain joins it without a step when the count
    // reaches zero.
    const float target = (s.gain - reductionFloor) * timing.releaseCoef + reductionFloor;
    if (s.releaseRampCount > 0)
    {
        const float progress
            = clamp ((float) (s.releaseRampLength - s.releaseRampCount + 1) / (float) std::max (1, s.releaseRampLength),
                     0.0f, 1.0f);
        const float w = raisedCosine01 (progress);
        --s.releaseRampCount;
        s.gain = s.releaseRampCount == 0 ? target : s.releaseRampStart + (target - s.releaseRampStart) * w;
    }
    else
    {
        s.gain = target;
    }
    // Drops an unfinished attack, which would otherwise pull the gain up again.
    s.attackCount = s.attackLength = 0;
    s.releasing = true;
}

void GateEnvelope::advanceAttack() noexcept
{
    auto& s = state;
    if (s.attackCount <= 0 || s.releasing)
        return;

    // Read before the count drops, so the first sample sits at attackStart; the last is set to
    // exactly 1.
    const float progress = (float) (s.attackLength - s.attackCount) / (float) std::max (1, s.attackLength);
    --s.attackCount;
    s.gain = s.attackCount == 0 ? 1.0f : s.attackStart + (1.0f - s.attackStart) * raisedCosine01 (progress);
}
} // namespace korvel::dsp

/*
 * Keeps two de-bleed engines running side by side and fades between their outputs sample by
 * sample. At the start of a chunk the cutoffs are smoothed first, then configure hands them to the
 * band split and sets the targets of the blends. The per-sample process then splits the input
 * once, feeds the same bands and ramp values to both engines, and mixes the result into what wet
 * already holds. A changed engine snaps the blends and clears the state; other changes glide.
 */
#include "processing/dsp/MixingEnginePath.h"

#include <algorithm>
#include <cmath>

namespace korvel::dsp
{
namespace
{
constexpr double blendRampSeconds = 0.02;
constexpr double cutoffRampSeconds = 0.03;
constexpr auto bodyHzIndex = static_cast<size_t> (EngineValue::bodyHz);

// Engine A (0) is chosen only in snare mode with snarePlus off; every other combination gives
// engine B (1).
float engineBlendTarget (int mode, bool snarePlus) noexcept
{
    return mode == MixingEnginePath::snareMode && !snarePlus ? 0.0f : 1.0f;
}
float newEngineTarget (bool mixing, bool enabled) noexcept { return mixing && enabled ? 1.0f : 0.0f; }
} // namespace

void MixingEnginePath::prepare (double sampleRate, int mode, bool mixing, bool enabled, bool snarePlus,
                                const MixingDebleedEngine::Settings& settings, float modeCutoffHz)
{
    engineA.prepare (sampleRate);
    engineB.prepare (sampleRate);
    split.prepare (sampleRate);
    ramps.prepare (sampleRate);

    lastEngineMode = mode;
    engineBlend.reset (sampleRate, blendRampSeconds);
    engineBlend.setCurrentAndTargetValue (engineBlendTarget (mode, snarePlus));
    splitCutoffSmoother.reset (sampleRate, cutoffRampSeconds);
    splitCutoffSmoother.setCurrentAndTargetValue (modeCutoffHz);
    bodyCutoffSmoother.reset (sampleRate, cutoffRampSeconds);
    bodyCutoffSmoother.setCurrentAndTargetValue (std::min (settings[bodyHzIndex], modeCutoffHz));
    newEngineBlend.reset (sampleRate, blendRampSeconds);
    newEngineBlend.setCurrentAndTargetValue (newEngineTarget (mixing, enabled));

    onsetPlacer.reset();
}

MixingEnginePath::Cutoffs MixingEnginePath::smoothCutoffs (const Chunk& chunk) noexcept
{
    // The smoother jumps a whole chunk at once, so one cutoff, and with it one kernel, holds for
    // the chunk.
    splitCutoffSmoother.setTargetValue (chunk.modeCutoffHz);
    const auto splitHz
        = std::clamp (splitCutoffSmoother.skip (chunk.numSamples), chunk.kernelBankMinHz, chunk.kernelBankMaxHz);

    // The body band may not reach above the split: with the split at 330 Hz and a body setting of
    // 400 Hz the target is 330. The clamp after it is still needed, because the body ramp can lag
    // behind a falling split. Its bounds stay in order since splitHz is already at least
    // kernelBankMinHz.
    bodyCutoffSmoother.setTargetValue (std::min (splitHz, chunk.settings[bodyHzIndex]));
    const auto bodyHz = std::clamp (bodyCutoffSmoother.skip (chunk.numSamples), chunk.kernelBankMinHz, splitHz);
    return { splitHz, bodyHz };
}

void MixingEnginePath::configure (const Chunk& chunk, Cutoffs cutoffs, const Kernel& splitKernel,
                                  const Kernel& bodyKernel) noexcept
{
    const MixingDebleedEngine::Parameters parameters { chunk.settings,         chunk.debleedPercent,  chunk.holdMs,
                                                       chunk.lookaheadSamples, chunk.holdPartSamples, chunk.releaseCoef,
                                                       chunk.confirmSamples };
    for (auto* engine : { &engineA, &engineB })
        engine->setParameters (parameters);
    // Comes after setParameters, as the ramps take engine A as an argument; A can stand for both
    // engines because they were just given the same parameters.
    ramps.setTargets (chunk.debleedPercent, engineA);
    split.setSplit (cutoffs.splitHz, splitKernel, chunk.firPath);
    split.setBodyBand (cutoffs.bodyHz, bodyKernel);

    if (chunk.mode != lastEngineMode)
    {
        engineB.resetOnsetDetector();
        lastEngineMode = chunk.mode;
    }

    const auto blendTarget = engineBlendTarget (chunk.mode, chunk.snarePlus);
    const auto newTarget = newEngineTarget (chunk.mixing, chunk.enabled);
    if (chunk.engineChanged)
    {
        // Jumps instead of ramping, so no fade mixes in output from engines whose state is cleared
        // just below.
        engineBlend.setCurrentAndTargetValue (blendTarget);
        newEngineBlend.setCurrentAndTargetValue (newTarget);
        engineA.reset();
        engineB.reset();
        split.reset();
        lastEngineMode = chunk.mode;
        onsetPlacer.reset();
    }
    else
    {
        engineBlend.setTargetValue (blendTarget);
        newEngineBlend.setTargetValue (newTarget);
    }
}

void MixingEnginePath::process (const float* a, const float* d, int channels, float floorGain, float oldPathGain,
                                float newEngineWeight, float* wet, bool lastOfChunk) noexcept
{
    split.process (a, d, channels, bands);
    const auto shared = ramps.next (oldPathGain);
    // Both engines run whatever the blend, so the one faded out has current state when it is faded
    // in again.
    const auto outA = engineA.processSample (bands, shared, channels, floorGain);
    const auto outB = engineB.processSample (bands, shared, channels, floorGain);

    const auto eb = engineBlend.getNextValue();
    const auto pick = [eb] (float fromA, float fromB)
    {
        // The ends return one engine's value untouched, free of the rounding in the interpolation.
        // The exact comparison works because a finished ramp lands on its target.
        if (eb == 1.0f)
            return fromB;
        if (eb > 0.0f && eb < 1.0f)
            return fromA + (fromB - fromA) * eb;
        return fromA;
    };
    const float blended[2] = { pick (outA.left, outB.left), pick (outA.right, outB.right) };

    const auto nb = newEngineWeight;
    for (int c = 0; c < 2; ++c)
    {
        // At weight 0 neither branch runs and wet keeps the caller's signal.
        if (nb == 1.0f)
            wet[c] = blended[c];
        else if (nb > 0.0f && nb < 1.0f)
            wet[c] = wet[c] + (blended[c] - wet[c]) * nb;
    }

    if (lastOfChunk)
    {
        const auto reduction = pick (engineA.getHighBandReductionDb(), engineB.getHighBandReductionDb());
        published.hfReductionReadoutDb.store (reduction, std::memory_order_relaxed);
        // A count cannot be interpolated like the reduction, so it comes from the engine with the
        // larger share, B from 0.5 upwards.
        published.lateOnsetReadout.store (eb >= 0.5f ? engineB.getLateOnsetCount() : engineA.getLateOnsetCount(),
                                          std::memory_order_relaxed);
    }
}
} // namespace korvel::dsp

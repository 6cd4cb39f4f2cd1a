#pragma once

#include "processing/dsp/EngineBandSplit.h"
#include "processing/dsp/LookaheadOnsetPlacer.h"
#include "processing/dsp/MixingDebleedEngine.h"

#include <atomic>
#include <cstdint>

// The MIXING engine's side of the gate core: two de-bleed engines that differ only in how they find onsets (engine A
// by level, engine B by transient), the band split they share, the crossfade between them, the crossfade of their
// result with the old de-bleed stage, the lookahead trigger placement, and the two readouts the advanced panel shows.
// Audio thread, except prepare; the readouts are read by the message thread.
namespace korvel::dsp
{
class MixingEnginePath
{
public:
    using Kernel = EngineBandSplit::Kernel;

    static constexpr int snareMode = 2;

    // Read once at the start of a chunk.
    struct Chunk
    {
        int numSamples = 0;
        int mode = 0;
        bool mixing = false;
        bool enabled = true;
        bool snarePlus = true;
        MixingDebleedEngine::Settings settings {};
        float modeCutoffHz = 1500.0f;
        float debleedPercent = 0.0f;
        float holdMs = 0.0f;
        int lookaheadSamples = 0;
        int holdPartSamples = 1;
        float releaseCoef = 0.0f;
        int confirmSamples = 0;
        bool firPath = false;
        float kernelBankMinHz = 20.0f;
        float kernelBankMaxHz = 20000.0f;
        // The engine or the Deb MIX / Deb LIV switch changed since the last chunk.
        bool engineChanged = false;
    };

    // The settings of the moment at prepare time; mode is the Mode parameter truncated.
    void prepare (double sampleRate, int mode, bool mixing, bool enabled, bool snarePlus,
                  const MixingDebleedEngine::Settings& settings, float modeCutoffHz);

    // kernelFor (slot, cutoffHz) gives a kernel of the low-pass bank: slot 0 for the split, 1 for the body band.
    template <typename KernelLookup>
    void beginChunk (const Chunk& chunk, KernelLookup&& kernelFor)
    {
        const auto cutoffs = smoothCutoffs (chunk);
        configure (chunk, cutoffs, kernelFor (0, cutoffs.splitHz), kernelFor (1, cutoffs.bodyHz));
    }

    // First thing of every MIXING sample.
    float nextNewEngineBlend() noexcept { return newEngineBlend.getNextValue(); }

    void detectOnsets (float mainMono, const MixingDebleedEngine::DetectorInput& in) noexcept
    {
        engineA.detectOnsetByLevel (in);
        engineB.detectOnsetByTransient (mainMono, in);
    }

    LookaheadOnsetPlacer& onsets() noexcept { return onsetPlacer; }
    const EngineReadouts& readouts() const noexcept { return published; }

    // Runs both engines on the delayed input and blends their result into wet (two channels). a is the input the
    // FIR split reads, 64 samples less delayed than d; oldPathGain is the old de-bleed stage's high-band gain.
    void process (const float* a, const float* d, int channels, float floorGain, float oldPathGain,
                  float newEngineWeight, float* wet, bool lastOfChunk) noexcept;

private:
    struct Cutoffs
    {
        float splitHz, bodyHz;
    };

    Cutoffs smoothCutoffs (const Chunk&) noexcept;
    void configure (const Chunk&, Cutoffs, const Kernel& splitKernel, const Kernel& bodyKernel) noexcept;

    MixingDebleedEngine engineA, engineB;
    EngineBandSplit split;
    EngineBands bands;
    LookaheadOnsetPlacer onsetPlacer;

    juce::SmoothedValue<float> engineBlend, newEngineBlend, splitCutoffSmoother, bodyCutoffSmoother;
    int lastEngineMode = 0;

    MixingDebleedEngine::SharedRamps ramps;

    EngineReadouts published;
};
} // namespace korvel::dsp

#pragma once

#include "processing/dsp/DebleedStage.h"
#include "processing/dsp/DetectorEnvelopes.h"
#include "processing/dsp/GateEnvelope.h"
#include "processing/dsp/HitClassifier.h"
#include "processing/dsp/HitLearner.h"
#include "processing/dsp/LookaheadDelay.h"
#include "processing/dsp/LowpassKernelBank.h"
#include "processing/dsp/MixingEnginePath.h"
#include "processing/dsp/Sidechain.h"
#include "processing/parameters/AdvancedTuning.h"
#include "processing/parameters/MixingDebleedSettings.h"
#include "processing/realtime/WaveformRing.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace korvel::dsp
{
// The host parameters of one chunk, as their raw values give them.
struct ChunkControls
{
    float inDb = 0.0f, outDb = 0.0f;
    float thresholdDb = -30.0f;
    float tailMs = 100.0f;
    float reductionDb = -120.0f;
    float debleedPercent = 0.0f;
    float holdMs = 0.0f;
    float modeValue = 0.0f; // the Mode parameter's raw value
    bool mixing = false;
    bool bypass = false;
    float scHpfHz = 10.0f, scLpfHz = 20000.0f, scTransientPercent = 50.0f;
};

// The gate with de-bleed: for each chunk it applies the input gain, feeds the waveform display, makes the
// detector signal and then runs every sample through the detector, the hit classifier, the trigger, the gate
// envelope, the de-bleed stage and, with MIXING, the engines, before the bypass crossfade and the output gain.
// Audio thread, except prepare; it takes no lock and allocates nothing.
class GateCore
{
public:
    // What the processor hands over with each chunk.
    struct Context
    {
        ChunkControls controls;
        const AdvancedTuning& tuning;
        const MixingDebleedSettings& engineSettings;
        LookaheadDelay& lookahead; // the processor's, sized by its prepare
        int latency = 0;           // the lookahead L in force
        bool captureWaveform = false;
        WaveformRing* waveformRing = nullptr;
    };

    void prepare (double sampleRate, int chunkSize, const Context& context);

    // Processes at most the prepared chunk size, in place. Returns true when the learn state changed and the
    // window should be told.
    bool processChunk (juce::AudioBuffer<float>& chunk, const Context& context) noexcept;

    HitLearner& learner() noexcept { return learn; }
    const HitLearner& learner() const noexcept { return learn; }
    const EngineReadouts& readouts() const noexcept { return mixingPath.readouts(); }

    static float modeCutoffHz (const ChunkControls& controls, const MixingDebleedSettings& settings) noexcept;

private:
    // Derived once per chunk from the controls.
    struct ChunkPlan
    {
        int numSamples = 0;
        int channels = 0;
        GateMode mode = GateMode::basic;
        int modeIndex = 0;
        bool mixing = false;
        bool active = true;
        int latency = 0;
        bool debMix = false;
        int splitLatency = 0; // the lookahead the de-bleed split reads the dry signal at
        LevelReferences refs;
        float reductionStart = 0.0f, reductionStep = 0.0f;
        float outputStart = 0.0f, outputStep = 0.0f;
        bool learnOn = false;
        float influence = 0.0f;
        bool profileGate = false;
        float profileWeight = 0.0f;
        int confirmSamples = 0;
        int preOpenOffset = 0;
    };

    ChunkPlan planChunk (int numSamples, int channels, const Context& context) noexcept;
    // Whether the learned profile weighs this chunk's candidates, and how much.
    void followProfile (ChunkPlan& plan) const noexcept;
    void followModeAndEngine (const ChunkPlan& plan) noexcept;
    void beginStages (const ChunkPlan& plan, const Context& context, std::array<const float*, 2> detector) noexcept;

    double sampleRate = 48000.0;
    int preparedChunkSize = 0;

    Sidechain sidechain;
    DetectorEnvelopes detector;
    HitClassifier classifier;
    GateEnvelope gate;
    DebleedStage debleed;
    LowpassKernelBank lowpassKernelBank;
    MixingEnginePath mixingPath;
    HitLearner learn;

    juce::SmoothedValue<float> bypassRamp;
    float previousInputGain = 1.0f, previousOutputGain = 1.0f, previousReductionGain = 0.0f;
    ExpCache releaseCoefCache;

    int rememberedMode = -1;
    bool rememberedMixing = false;
    bool rememberedEngineMixing = false;
    bool rememberedDebMix = false;
    bool engineChanged = false;

    std::vector<WaveformRecord> waveformStaging;
};
} // namespace korvel::dsp

#pragma once

#include "processing/dsp/BiquadLanes.h"
#include "processing/dsp/GateSignals.h"
#include "processing/dsp/LinearPhaseFir.h"
#include "processing/dsp/LowpassKernelBank.h"
#include "processing/dsp/TptFilter.h"

#include <juce_dsp/juce_dsp.h>

namespace korvel::dsp
{
// Between the gate and the output the gated signal is split at the de-bleed cutoff, and after each hit the high
// band is turned down, so that cymbals and other drums leaking into the microphone fade while the drum itself
// stays whole. A body level with hold and shaped release, an HF level that follows the detector's top end and a
// cymbal penalty set how far; a loud dry top end adds an extra cut above 350 Hz, and an optional shell boost lifts
// the lower high band just after a hit. At 0 % Debleed the gated signal passes as it is. Audio thread, except
// prepare.
class DebleedStage
{
public:
    // Fixed for one chunk; knob values as the parameters and the tuning store give them.
    struct Chunk
    {
        GateMode mode = GateMode::basic;
        bool mixing = false;
        bool debMix = false; // "Deb LIV": the state-variable split even with MIXING
        int channels = 2;
        int numSamples = 0;
        int latency = 0; // the lookahead L in force
        float debleedPercent = 0.0f;
        float holdMs = 0.0f;
        float thresholdDb = 0.0f;
        float strTrim = 100.0f, cutHz = 330.0f, relMs = 50.0f, hfExp = 100.0f, debRel = 70.0f;
        float relShape = 0.0f, cymBias = 100.0f, retrig = 3.0f;
        bool shellOn = false;
        float shellDb = 0.0f;
    };

    // One sample as the stage sees it.
    struct Input
    {
        StereoSample input;    // the undelayed input, for the shell features
        StereoSample dry;      // the input delayed by the lookahead
        StereoSample splitDry; // the input delayed by the lookahead less the FIR delay, for the FIR split
        StereoSample detector;
        GateOutput gate;
        bool trigger = false;
    };

    struct Output
    {
        StereoSample wet;
        float gain = 1.0f;     // the stage's high-band gain with the extra cut, for the engine blend
        StereoSample splitDry; // the dry pair the split used
    };

    // The de-bleed cutoff of the controls as they stand, before the kernel bank's limits.
    static float cutoffFor (float debleedPercent, float cutHz) noexcept;

    // The bank is shared with the engines and outlives this stage.
    void prepare (double sampleRate, int chunkSize, LowpassKernelBank& bank, float debleedCutoffHz);
    // What a change of engine or de-bleed split forgets.
    void reset() noexcept;

    // The lookahead the FIR split reads the dry signal at, so that after its 64-sample delay it lines up.
    int splitLatency (const Chunk& chunk) const noexcept;

    void beginChunk (const Chunk& chunk) noexcept;
    Output process (const Input& in, const Levels& levels, const LevelReferences& refs, const HitScore& hit,
                    float cymbalSmooth) noexcept;

    float getInstalledCutoffHz() const noexcept { return debleedCutoff; }
    int getInstalledKernelIndex() const noexcept { return lastKernelIndex; }

    // Installs the bank's kernel nearest to a cutoff, unless the cutoff or the kernel is the one installed.
    void selectDebleedLowpass (float cutoffHz) noexcept;

private:
    using Svf = TptFilterPair;
    // The FIR split runs per channel; a kernel that reads one history costs one SSE dot product a sample, and the
    // same history gives the input as far back as the kernel delays it.
    struct FirChannel
    {
        FirHistory debleedDelayRing;
        FirKernel debleedLowpass;
    };

    // Per-chunk values derived from the controls.
    struct Derived
    {
        bool active = false;
        float debA = 0, debB = 0, depthDb = 0, open0 = 1, keepFloor = 0;
        float extraDb = 0, extraRef = 0, extraFactor = 0;
        int bodyHoldExtra = 0, bodyReleaseSamples = 1, retriggerSamples = 1, shellBlockSamples = 1;
        float hfE = 0, relShape01 = 0, cymBias = 1;
        float c1 = 0, c2 = 0, cHold = 0, cDebRel = 0;
        bool firPath = false;
        int splitLatency = 0;
        bool shellEnabled = false;
        float shellDb = 0;
        // Below these levels the strength of a hit and the extra cut are 0 without taking a logarithm: a
        // hundredth of a decibel under the points where they begin.
        float aboveStartGain = 0, extraStartGain = 0;
    };

    struct Triggers
    {
        bool shell = false, debleed = false, qualify = false;
    };

    Triggers findTriggers (const Input& in, const Levels& levels, const LevelReferences& refs, const HitScore& hit,
                           float cymbalSmooth) noexcept;
    float shellBoostDb (const Input& in, bool shellTrigger, const HitScore& hit, float ratioB,
                        float cymbalSmooth) noexcept;
    void resetShell() noexcept;

    double sampleRate = 48000.0;
    LowpassKernelBank* bank = nullptr;
    Chunk current;
    Derived v;
    std::array<FirChannel, 2> firChannels;
    // Both channels side by side in each; a mono signal runs in the left lane.
    Svf debleedHighpass, highBandLowpass, hfDetectorHighpass, extraCutHighpass;
    BiquadLanes detectorHfFilters;
    // The 72 Hz, 220 Hz and 1.4 kHz bands of the input, lanes 0 to 2.
    BiquadLanes shellAnalysisFilters;

    juce::SmoothedValue<float> debleedCutoffSmoother;
    ExpCache c1Cache, c2Cache, cHoldCache, cDebRelCache;
    float c6 = 0.0f;
    float lastSplitHz = 2400.0f;

    // The gains of the high band follow its cut, which stands still for most samples, and the extra cut, which
    // mostly sits at a bound: their powers of ten are kept until the argument moves.
    struct CutGains
    {
        float hiCut = std::numeric_limits<float>::quiet_NaN();
        float highGain = 1.0f, hfTargetGain = 1.0f, hfFloorGain = 1.0f;
    } cutGains;
    float extraArgument = std::numeric_limits<float>::quiet_NaN();
    float extraGain = 1.0f;

    float lastDebleedCutoff = std::numeric_limits<float>::quiet_NaN();
    float debleedCutoff = 0.0f;
    int lastKernelIndex = -1;

    float bodyLevel = 1.0f;
    int bodyHoldCount = 0;
    int bodyRampIndex = 0, bodyRampLength = 0;
    bool previousLevelUp = false;
    float hfLevel = 1.0f;
    int debleedRetrigger = 0;
    float detectorHfEnvelope = 0.0f, hfEnvelope = 0.0f;
    float shellEnvelope = 0.0f, shellPending = 0.0f;
    int shellDelay = 0, shellBlock = 0;
};
} // namespace korvel::dsp

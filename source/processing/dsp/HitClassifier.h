#pragma once

#include "processing/dsp/BiquadLanes.h"
#include "processing/dsp/GateSignals.h"
#include "processing/dsp/LowBandHistory.h"

#include <juce_dsp/juce_dsp.h>

namespace korvel::dsp
{
// In the Kick, Snare and Toms modes the gate opens on its own drum, not on level alone. Every sample this
// measures three bands of the input and of the detector signal, their balance, a spectral centre, how far the
// low band has decayed and how cymbal-like the top end is, and weighs them into a hit score of 0 to 1 per mode;
// once a chunk it measures the periodicity of the low band. In Basic the score is 1. Audio thread, except prepare.
class HitClassifier
{
public:
    // Fixed for one chunk. The tuning factors are the advanced panel's percentages divided by 100.
    struct Chunk
    {
        GateMode mode = GateMode::basic;
        bool mixing = false;
        int channels = 2;
        float scBias = 0.6f;
        float retRej = 0.5f;
        float snrBody = 1.0f;
        float snrCrk = 1.0f;
        float subVeto = 1.0f;
        float onsetReq = 1.0f;
        float decayWt = 1.0f;
    };

    void prepare (double sampleRate);
    void reset() noexcept;
    // What a change of engine or de-bleed split forgets: the smoothers and the periodicity, not the filters.
    void resetSmoothers (GateMode mode) noexcept;
    // A new mode or engine starts the smoothed score afresh.
    void restartScore (GateMode mode) noexcept { scoreSmooth = mode == GateMode::basic ? 1.0f : 0.0f; }

    // Takes the chunk's settings and works out what of the score only they move.
    void beginChunk (const Chunk& chunk) noexcept;

    // Everything but the learn profile; keep and open are decided on the score as it stands.
    HitScore process (const StereoSample& input, const StereoSample& detector, const Levels& levels,
                      const LevelReferences& refs) noexcept;

    // Lowers, or in the end refuses, a hit unlike the learned ones. profileScore is the hit's likeness to the
    // profile (0 to 1) and weight how far the profile is trusted (0 to 1).
    static void applyProfile (HitScore& hit, float profileScore, float weight) noexcept;

    // The LIVE engine's trigger in the Kick, Snare and Toms modes.
    static bool liveTrigger (const Levels& levels, const HitScore& hit, const LevelReferences& refs) noexcept;

    // After an active chunk: refreshes the periodicity when due, then counts down by the chunk's length.
    void endChunk (bool active, int numSamples, double sampleRate) noexcept;

    float getCymbalSmooth() const noexcept { return cymbalSmooth; }
    const LowBandHistory& getHistory() const noexcept { return historyRing; }

    // The eight terms' weights of the Snare score, and their sum.
    struct SnareWeights
    {
        std::array<float, 8> weight {};
        float sum = 0.0f;
    };

private:
    // The 72 Hz, 220 Hz and 1.4 kHz bands, side by side.
    enum BandLane
    {
        lowLane,
        midLane,
        highLane
    };

    struct Periodicity
    {
        int countdown = 0;
        int mode = -1;
        float score = 0.0f;
    };

    BandFeatures measureFeatures (float mainMono, float detMono) noexcept;
    float rawScore (const BandFeatures& f, float ratioB) const noexcept;
    float blendPeriodicity (float raw, const Levels& levels, const LevelReferences& refs) const noexcept;
    void setThresholds (HitScore& hit, float ratioB) const noexcept;

    Chunk current;
    SnareWeights snareWeights;
    // The parts of the keep, open and extra thresholds that stand still for a chunk.
    struct ThresholdBase
    {
        float base = 0, onsetRequirement = 0, retriggerAdjust = 0, keepBelowOpen = 0, keepAdjust = 0, extraBase = 0;
    } thresholds;
    // The bands of the input, and the same bands of the detector signal.
    struct BandAnalysisFilters
    {
        BiquadLanes input, detector;
    } bandAnalysisFilters;
    LowBandHistory historyRing;
    Periodicity periodicityScore;

    float c3 = 0, c4 = 0, c8 = 0, c10 = 0, c10Score = 0, c50 = 0, c70 = 0, c180 = 0;
    float lowBandPeak = 0.0f;
    float decaySmooth = 0.0f;
    float hfRatioSmooth = 0.0f;
    float cymbalSmooth = 0.0f;
    float scoreSmooth = 1.0f;
};
} // namespace korvel::dsp

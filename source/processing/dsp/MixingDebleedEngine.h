#pragma once

#include "processing/dsp/EngineBandSplit.h"
#include "processing/parameters/MixingDebleedSettings.h"

#include <array>
#include <cstdint>
#include <emmintrin.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

// The NEW de-bleed engine of the MIXING setting. It opens its own gate a fixed 3 ms before each accepted onset,
// holds it through the attack and releases it towards the Reduction floor; meanwhile each of three high bands keeps
// what is new in the hit and is pushed down where its level matches the wash measured just before it; the body can
// be given back for a while after the hit. Onsets come from one of two detectors: a level detector on the detector
// envelopes or a transient detector on the top end of the input. Audio thread, except prepare.
namespace korvel::dsp
{
class MixingDebleedEngine
{
public:
    using Settings = EngineValues;

    struct Parameters
    {
        Settings settings {};
        float debleedPercent = 0.0f;
        float holdMs = 0.0f;
        int lookaheadSamples = 0;
        int attackSamples = 1;
        float releaseCoef = 0.0f;
        int confirmSamples = 0;
    };

    // What the detectors read on every sample.
    struct DetectorInput
    {
        float fastEnvelope = 0.0f;
        float detectorEnvelope = 0.0f;
        float thresholdGain = 0.0f;
        float lowThresholdGain = 0.0f;
        bool allowed = false;
    };

    struct Output
    {
        float left = 0.0f;
        float right = 0.0f;
    };

    // The floor of the bands follows the old path's high-band gain m raised to CLEAN %, but never lies above the
    // engine's own depth gain. The power is taken only where m cuts deeper than the depth gain does.
    class BandFloor
    {
    public:
        float evaluate (float oldPathGain, float cleanupPercent, float depthGain) noexcept;

    private:
        float exponent = -1.0f, depth = -1.0f, crossover = 2.0f; // m at or above the crossover gives the depth gain
        float gain = -1.0f, powered = 1.0f;
    };

    // The gains of the three high bands. Each band keeps what is new in the hit and is pushed down where the wash
    // measured just before the hit explains its level, never below the floor and, after the hit, never below its
    // share of WIRE. The three bands are worked out side by side in one SSE register with the operations and their
    // order of the band-by-band formula, so the gains are the same to the bit.
    class BandGains
    {
    public:
        struct Step
        {
            float floor = 1.0f;
            float washWeight = 0.0f;
            float reject = 0.0f; // BLEED REJ as a fraction
            // Scales the lowest band's explained share while the punch lets the attack through; 1 otherwise.
            float lowestBandShare = 1.0f;
            bool followWash = true; // away from a hit the wash memory follows the bands
            bool protect = false;   // in the protected attack a band that the wash does not explain jumps at once
        };

        void setCoefficients (float memoryCoefficient, float gainCoefficient, float wirePercent) noexcept;
        void reset() noexcept;
        // At the start of a hit's window: the wash that the bands are measured against until the next one.
        void takeSnapshot() noexcept { bandSnapshot = bandMemory; }
        void process (const EngineBands& bands, const Step&) noexcept;

        const EngineBands::Lanes& gains() const noexcept { return bandGain; }

    private:
        // Each coefficient in every lane, and 1 - the memory's coefficient as the one-pole weighs the input.
        alignas (16) EngineBands::Lanes memoryCoef {}, memoryInput {}, gainCoef {};
        alignas (16) EngineBands::Lanes wireFloor {};
        alignas (16) EngineBands::Lanes bandMemory {};
        alignas (16) EngineBands::Lanes bandSnapshot {};
        alignas (16) EngineBands::Lanes bandGain { 1.0f, 1.0f, 1.0f, 1.0f };
    };

    // What the engines read on every sample besides the bands: the de-bleed depth, ramped over 20 ms, the floor it
    // sets for the bands, and the body amount, ramped likewise. Both engines are given the same settings, so this is
    // worked out once for the two of them. Audio thread, except prepare.
    class SharedRamps
    {
    public:
        struct Values
        {
            float depth = 0.0f;
            float bandFloor = 1.0f;
            float bodyAmount = 0.0f;
        };

        void prepare (double rate) noexcept;
        // Once a chunk, after the engine's setParameters: its settings are read as it has range-checked them.
        void setTargets (float debleedPercent, const MixingDebleedEngine& engine) noexcept;
        // oldPathGain is the old de-bleed path's high-band gain of this sample.
        Values next (float oldPathGain) noexcept;

    private:
        juce::SmoothedValue<float> depthRamp, bodyRamp;
        float cleanupPercent = 0.0f;
        // The depth gain only moves while the depth ramps.
        float lastDepth = -1.0f, lastDepthGain = 1.0f;
        BandFloor floor;
    };

    MixingDebleedEngine();

    void prepare (double newSampleRate);
    void reset() noexcept;

    void setParameters (const Parameters&) noexcept;

    void detectOnsetByLevel (const DetectorInput&) noexcept;
    void detectOnsetByTransient (float inputSample, const DetectorInput&) noexcept;
    // Forgets a pending transient and every scheduled window: the drum changed.
    void resetOnsetDetector() noexcept;

    // The bands come with their levels filled in; floorGain is the Reduction floor.
    Output processSample (const EngineBands& bands, const SharedRamps::Values& shared, int channels,
                          float floorGain) noexcept;

    // The reduction of the high bands on the last processed sample, 0 to 60 dB.
    float getHighBandReductionDb() const noexcept;
    std::int64_t getLateOnsetCount() const noexcept { return lateOnsets; }
    float getCleanupPercent() const noexcept { return settings[cleanupIndex]; }

    // The derived counts, exposed for tests of when they are recomputed.
    int getProtectSamples() const noexcept { return protectSamples; }
    int getHoldSamples() const noexcept { return holdSamples; }
    float getSetting (int index) const noexcept { return settings[(size_t) index]; }

private:
    static constexpr size_t cleanupIndex = static_cast<size_t> (EngineValue::cleanupPct);

    struct Record
    {
        float fastEnvelope = 0.0f;
        float detectorEnvelope = 0.0f;
        bool aboveLowThreshold = false;
        float transientPeak = 0.0f;
    };

    struct Window
    {
        std::int64_t start = -1;
        std::int64_t onset = -1;
    };

    void recomputeDerived() noexcept;
    // The wash weight j samples past the protected attack, for j >= 1.
    float washTailWeight (std::int64_t j) noexcept
    {
        if (j < (std::int64_t) washTail.size())
            if (const auto& entry = washTail[(size_t) j]; entry.generation == washGeneration)
                return entry.weight;
        return workOutWashTailWeight (j);
    }
    float workOutWashTailWeight (std::int64_t j) noexcept;
    void acceptOnset (std::int64_t position) noexcept;
    // The rings hold a power of two of records, at least historyRecords, so that a slot is a mask and not a division;
    // no record or window is read further back or ahead than historyRecords.
    size_t slot (std::int64_t position) const noexcept { return (size_t) (position & slotMask); }
    Record& writeRecord (const DetectorInput&) noexcept;

    double sampleRate = 44100.0;
    Settings settings {}, lastSettings {};
    float lastHoldMs = 0.0f;
    bool derivedValid = false;

    int lookaheadSamples = 0;
    int preOpenSamples = 1;
    int attackSamples = 1;
    int confirmSamples = 1;
    float releaseCoef = 0.0f;
    float holdMs = 0.0f;

    int protectSamples = 0, wireMinSamples = 0, wireSamples = 0, holdSamples = 1;
    float shapeExponent = 1.0f;
    int bodyHoldSamples = 0;
    float bodyReleaseCoef = 0.0f;
    float washDecayPerSample = 0.0f;
    int punchSamples = 1;
    int levelCandidateSamples = 0, levelHoldOffSamples = 1, transientLeadSamples = 0, transientHoldOffSamples = 1;
    int transientPeakLag = 1, windowTailSamples = 0;

    // A one-pole's coefficient with the weight it gives its input.
    struct OnePole
    {
        float coef = 0.0f, input = 1.0f;
        void set (float coefficient) noexcept
        {
            coef = coefficient;
            input = 1.0f - coefficient;
        }
        float step (float state, float x) const noexcept { return coef * state + input * x; }
    };
    OnePole pole01ms, pole4ms, pole025ms, pole8ms, pole1500Hz;
    float coef30ms = 0.0f;

    std::vector<Record> history;
    std::vector<Window> windows;
    int historyRecords = 0;
    std::int64_t slotMask = 0;

    std::int64_t levelPending = -1;
    bool levelArmed = true;
    int levelCount = 0;
    std::int64_t levelHoldOffEnd = -1;

    float lowPass1500 = 0.0f, hfFast = 0.0f, hfSlow = 0.0f, hfPeak = 0.0f, lowFast = 0.0f, lowSlow = 0.0f;
    float lowAtTrigger = 0.0f;
    std::int64_t transientPending = -1;
    std::int64_t transientHoldOffEnd = -1;
    int transientCount = 0;
    bool transientArmed = true;

    std::int64_t sampleCount = 0;
    std::int64_t lateOnsets = 0;

    float gateGain = 0.0f, gateStartGain = 0.0f;
    std::int64_t onsetPos = -1, acceptedOnsetPos = -1, attackEnd = -1;
    bool inOnset = false;
    float washWeight = 0.0f, washWeightDecay = 0.0f;
    // Once the wash weight of the tail has fallen to exactly 0 it stays there until the next onset.
    bool washTailSpent = false;

    // Every hit's tail follows the same curve until the settings move, so each of its first samples is worked out
    // once and kept, stamped with the generation of the settings it was worked out for.
    struct WashTailEntry
    {
        float weight = 0.0f;
        std::uint32_t generation = 0;
    };
    std::vector<WashTailEntry> washTail;
    std::uint32_t washGeneration = 1;
    float bodyEnv = 0.0f;

    BandGains bandGains;
};

inline void MixingDebleedEngine::BandGains::process (const EngineBands& bands, const Step& step) noexcept
{
    const auto zero = _mm_setzero_ps();
    const auto one = _mm_set1_ps (1.0f);
    const auto v = _mm_load_ps (bands.level.data());

    if (step.followWash)
        _mm_store_ps (bandMemory.data(),
                      _mm_add_ps (_mm_mul_ps (_mm_load_ps (memoryInput.data()), v),
                                  _mm_mul_ps (_mm_load_ps (memoryCoef.data()), _mm_load_ps (bandMemory.data()))));

    // How much of each band's level the wash measured before the hit explains.
    const auto level = _mm_max_ps (_mm_max_ps (_mm_load_ps (bands.bandFast.data()), v), _mm_set1_ps (1e-9f));
    const auto r = _mm_min_ps (_mm_max_ps (_mm_div_ps (_mm_load_ps (bandSnapshot.data()), level), zero), one);
    const auto explained
        = _mm_mul_ps (_mm_mul_ps (_mm_set1_ps (step.reject), r), _mm_set_ps (1.0f, 1.0f, 1.0f, step.lowestBandShare));
    const auto keep = _mm_sub_ps (one, explained);

    const auto target
        = _mm_add_ps (_mm_set1_ps (step.floor), _mm_mul_ps (_mm_set1_ps ((1.0f - step.floor) * step.washWeight),
                                                            _mm_max_ps (keep, _mm_load_ps (wireFloor.data()))));
    const auto current = _mm_load_ps (bandGain.data());
    auto next = _mm_add_ps (target, _mm_mul_ps (_mm_sub_ps (current, target), _mm_load_ps (gainCoef.data())));
    if (step.protect)
    {
        const auto jump = _mm_cmplt_ps (r, _mm_set1_ps (0.001f));
        next = _mm_or_ps (_mm_and_ps (jump, target), _mm_andnot_ps (jump, next));
    }
    _mm_store_ps (bandGain.data(), _mm_min_ps (_mm_max_ps (next, zero), one));
}
} // namespace korvel::dsp

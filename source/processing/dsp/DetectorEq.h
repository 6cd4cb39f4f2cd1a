#pragma once

#include "processing/dsp/GateCurves.h"

#include <juce_dsp/juce_dsp.h>

class AdvancedTuning;

namespace korvel::dsp
{
// The shape of the detector signal in one mode: a high-pass, four peak bands and a low-pass.
struct DetectorEqSettings
{
    float highPassHz, lowPassHz;
    float band1Hz, band1Q, band1Db;
    float band2Hz, band2Q, band2Db;
    float band3Hz, band3Q, band3Db;
    float band4Hz, band4Q, band4Db;
};

// The own drum's band is lifted and the neighbours' bands are cut. With MIXING the neighbours are cut deeper.
DetectorEqSettings getDetectorEqSettings (GateMode mode, bool mixing, const AdvancedTuning& tuning) noexcept;

// Shapes the detector signal of the Kick, Snare and Toms modes before envelope detection, so that the own drum
// stands out. The high-pass and low-pass fall at 24 dB per octave with MIXING and 12 dB per octave with LIVE.
// Audio thread, except prepare.
class DetectorEq
{
public:
    void prepare (const juce::dsp::ProcessSpec& stereoSpec);
    void reset() noexcept;

    // Recomputes the coefficients only when the mode, the engine or a frequency or gain moved by more than
    // 0.01; returns whether it did.
    bool update (const DetectorEqSettings& settings, int mode, double sampleRate, bool mixing) noexcept;

    void process (juce::dsp::AudioBlock<float> block) noexcept;

private:
    using StereoBiquad
        = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;
    using BiquadPair = juce::dsp::ProcessorChain<StereoBiquad, StereoBiquad>;

    void forgetAppliedSettings() noexcept;

    BiquadPair highPass, lowPass;
    std::array<StereoBiquad, 4> peakBands;

    std::array<float, 10> appliedValues {};
    int appliedMode = -1;
    bool appliedMixing = false;
};
} // namespace korvel::dsp

#pragma once

#include "processing/dsp/GateCurves.h"
#include "processing/dsp/StereoLanes.h"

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
// All eight sections of a channel run one sample at a time, in the framework's arithmetic; the two channels of a
// stereo signal run side by side. Audio thread, except
// prepare.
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
    // The high-pass pair, the four peak bands, then the low-pass pair.
    static constexpr int sectionCount = 8;

    struct Section
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    };

    struct State
    {
        float s0 = 0.0f, s1 = 0.0f;
    };

    void forgetAppliedSettings() noexcept;
    void processStereo (float* left, float* right, size_t numSamples) noexcept;
    static void flushDecayedState (std::array<State, sectionCount>& state) noexcept;

    std::array<Section, sectionCount> sections;
    // A bypassed section keeps running but passes its input on: the LIVE engine's second high-pass and
    // low-pass sections, so that switching engines does not click.
    std::array<bool, sectionCount> bypassed {};
    std::array<std::array<State, sectionCount>, 2> states {};

    std::array<float, 10> appliedValues {};
    int appliedMode = -1;
    bool appliedMixing = false;
};
} // namespace korvel::dsp

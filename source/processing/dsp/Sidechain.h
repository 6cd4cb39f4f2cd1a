#pragma once

#include "processing/dsp/DetectorEq.h"
#include "processing/dsp/TptFilter.h"

#include <juce_dsp/juce_dsp.h>

namespace korvel::dsp
{
// The detector signal of the Kick, Snare and Toms modes: a copy of the input through the detector EQ, then a
// transient designer and the user's sidechain high-pass and low-pass. Basic detects on the input itself.
// Audio thread, except prepare.
class Sidechain
{
public:
    // Fixed for one chunk; the three user controls as the parameters give them.
    struct Chunk
    {
        GateMode mode = GateMode::basic;
        int modeIndex = 0;
        bool mixing = false;
        float hpfHz = 10.0f;
        float lpfHz = 20000.0f;
        float transientPercent = 50.0f;
    };

    void prepare (double sampleRate, int chunkSize, const Chunk& initial);

    // Detector EQ settings for this mode and engine; recomputed only when they moved.
    void updateDetectorEq (const DetectorEqSettings& settings, int mode, bool mixing) noexcept;

    // Makes the detector signal of one chunk of the (post-In) input and returns its channels; in Basic, those of
    // the input itself. Skipped by a bypassed chunk, whose controls then stand still.
    std::array<const float*, 2> process (const juce::AudioBuffer<float>& input, int numSamples, int channels,
                                         const Chunk& chunk) noexcept;

private:
    void setCutoffs (float hpf, float lpf) noexcept;

    double sampleRate = 48000.0;
    DetectorEq detectorEq;
    // Both channels side by side; a mono signal runs in the left lane.
    TptFilterPair sidechainHpf, sidechainLpf;
    LanePair scTransientLowpass = LanePair::zero();
    float scTransientCoef = 0.0f;
    juce::SmoothedValue<float> scHpfSmoother, scLpfSmoother, scTransientSmoother;
    float lastScHpfHz = -1.0f, lastScLpfHz = -1.0f;
    juce::AudioBuffer<float> sidechainBuffer;
};
} // namespace korvel::dsp

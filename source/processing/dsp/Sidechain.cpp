#include "processing/dsp/Sidechain.h"

#include "processing/dsp/FilterLimits.h"

namespace korvel::dsp
{
namespace
{
constexpr double controlRampSeconds = 0.03;
// The transient designer splits at 180 Hz: above is attack, below is body.
constexpr double transientSplitHz = 180.0;
// Cutoffs follow their smoothers in steps of eight samples.
constexpr int cutoffUpdateInterval = 8;

float clampedHpf (float hz) noexcept { return clamp (hz, 10.0f, 2000.0f); }
float clampedLpf (float hz) noexcept { return clamp (hz, 20.0f, 20000.0f); }
float clampedTransient (float percent) noexcept { return clamp (percent, 0.0f, 100.0f); }

// 0 % gives -12 dB of attack, 50 % none, 100 % +12 dB.
float transientGain (float percent) noexcept { return decibelsToGain ((percent - 50.0f) * 0.02f * 12.0f); }
} // namespace

void Sidechain::prepare (double newSampleRate, int chunkSize, const Chunk& initial)
{
    sampleRate = newSampleRate;
    eq.prepare ({ sampleRate, (juce::uint32) chunkSize, 2 });

    const juce::dsp::ProcessSpec mono { sampleRate, (juce::uint32) chunkSize, 1 };
    for (size_t c = 0; c < 2; ++c)
    {
        highPass[c].prepare (mono);
        highPass[c].reset();
        highPass[c].setType (juce::dsp::StateVariableTPTFilterType::highpass);
        lowPass[c].prepare (mono);
        lowPass[c].reset();
        lowPass[c].setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    }
    transientLowpass.fill (0.0f);
    lastHpfHz = lastLpfHz = -1.0f;

    buffer.setSize (2, chunkSize);
    buffer.clear();

    for (auto* smoother : { &hpfSmoother, &lpfSmoother, &transientSmoother })
        smoother->reset (sampleRate, controlRampSeconds);
    hpfSmoother.setCurrentAndTargetValue (clampedHpf (initial.hpfHz));
    lpfSmoother.setCurrentAndTargetValue (clampedLpf (initial.lpfHz));
    transientSmoother.setCurrentAndTargetValue (clampedTransient (initial.transientPercent));

    transientCoef = (float) clamp (std::exp (-2.0 * juce::MathConstants<double>::pi * transientSplitHz / sampleRate),
                                   0.0, (double) 0.9999f);
}

void Sidechain::updateEq (const DetectorEqSettings& settings, int mode, bool mixing) noexcept
{
    eq.update (settings, mode, sampleRate, mixing);
}

void Sidechain::setCutoffs (float hpf, float lpf, int channels) noexcept
{
    const float hpfHz = limitToNyquist (hpf, sampleRate);
    const float lpfHz = limitToNyquist (lpf, sampleRate);
    for (size_t c = 0; c < (size_t) channels; ++c)
    {
        if (highPass[c].getCutoffFrequency() != hpfHz)
            highPass[c].setCutoffFrequency (hpfHz);
        if (lowPass[c].getCutoffFrequency() != lpfHz)
            lowPass[c].setCutoffFrequency (lpfHz);
    }
    lastHpfHz = hpf;
    lastLpfHz = lpf;
}

std::array<const float*, 2> Sidechain::process (const juce::AudioBuffer<float>& input, int numSamples, int channels,
                                                const Chunk& chunk) noexcept
{
    hpfSmoother.setTargetValue (clampedHpf (chunk.hpfHz));
    lpfSmoother.setTargetValue (clampedLpf (chunk.lpfHz));
    transientSmoother.setTargetValue (clampedTransient (chunk.transientPercent));

    if (chunk.mode == GateMode::basic)
    {
        hpfSmoother.skip (numSamples);
        lpfSmoother.skip (numSamples);
        transientSmoother.skip (numSamples);
        return { input.getReadPointer (0), channels > 1 ? input.getReadPointer (1) : nullptr };
    }

    for (int c = 0; c < channels; ++c)
        buffer.copyFrom (c, 0, input, c, 0, numSamples);
    eq.process (juce::dsp::AudioBlock<float> (buffer)
                    .getSubBlock (0, (size_t) numSamples)
                    .getSubsetChannelBlock (0, (size_t) channels));

    const bool transientMoving = transientSmoother.isSmoothing();
    float tdGain = transientGain (transientSmoother.getCurrentValue());
    const float k = transientCoef;
    std::array<float*, 2> samples { buffer.getWritePointer (0), buffer.getWritePointer (1) };

    for (int i = 0; i < numSamples; ++i)
    {
        const float hpf = hpfSmoother.getNextValue();
        const float lpf = lpfSmoother.getNextValue();
        if (transientMoving)
            tdGain = transientGain (transientSmoother.getNextValue());

        const bool updateDue = i % cutoffUpdateInterval == 0 || i == numSamples - 1;
        if (updateDue && (cutoffMoved (hpf, lastHpfHz) || cutoffMoved (lpf, lastLpfHz)))
            setCutoffs (hpf, lpf, channels);

        for (size_t c = 0; c < (size_t) channels; ++c)
        {
            const float x = samples[c][i];
            const float lp = (1.0f - k) * x + k * transientLowpass[c];
            transientLowpass[c] = lp;
            float y = (x - lp) * tdGain + lp;
            y = highPass[c].processSample (0, y);
            samples[c][i] = lowPass[c].processSample (0, y);
        }
    }
    return { buffer.getReadPointer (0), channels > 1 ? buffer.getReadPointer (1) : nullptr };
}
} // namespace korvel::dsp

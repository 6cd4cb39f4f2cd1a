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

    const juce::dsp::ProcessSpec stereo { sampleRate, (juce::uint32) chunkSize, 2 };
    highPass.prepare (stereo);
    highPass.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    lowPass.prepare (stereo);
    lowPass.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    transientLowpass = LanePair::zero();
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

void Sidechain::setCutoffs (float hpf, float lpf) noexcept
{
    const float hpfHz = limitToNyquist (hpf, sampleRate);
    const float lpfHz = limitToNyquist (lpf, sampleRate);
    if (highPass.getCutoffFrequency() != hpfHz)
        highPass.setCutoffFrequency (hpfHz);
    if (lowPass.getCutoffFrequency() != lpfHz)
        lowPass.setCutoffFrequency (lpfHz);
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
    const auto k = LanePair::splat (transientCoef);
    const auto oneMinusK = LanePair::splat (1.0f - transientCoef);
    const bool stereo = channels > 1;
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        const float hpf = hpfSmoother.getNextValue();
        const float lpf = lpfSmoother.getNextValue();
        if (transientMoving)
            tdGain = transientGain (transientSmoother.getNextValue());

        const bool updateDue = i % cutoffUpdateInterval == 0 || i == numSamples - 1;
        if (updateDue && (cutoffMoved (hpf, lastHpfHz) || cutoffMoved (lpf, lastLpfHz)))
            setCutoffs (hpf, lpf);

        const auto x = stereo ? LanePair::load (left + i, right + i) : LanePair::of (left[i], 0.0f);
        const auto lp = oneMinusK * x + k * transientLowpass;
        const auto shaped = (x - lp) * LanePair::splat (tdGain) + lp;
        if (stereo)
        {
            transientLowpass = lp;
            lowPass.processSample (0, highPass.processSample (0, shaped)).store (left + i, right + i);
        }
        else
        {
            // The right channel's filters wait for it, as the detector EQ's do.
            transientLowpass = LanePair::withLeftOf (lp, transientLowpass);
            left[i] = lowPass.processLeftSample (highPass.processLeftSample (shaped)).left();
        }
    }
    return { buffer.getReadPointer (0), channels > 1 ? buffer.getReadPointer (1) : nullptr };
}
} // namespace korvel::dsp

/*
 * Turns the input into the signal the detector listens to, in a buffer of its own so that the
 * input stays unchanged. Each chunk sets new targets for three smoothed controls, then runs the
 * detector EQ over the whole copy, and last walks it sample by sample through the transient
 * shaper, the high-pass and the low-pass. Filter and shaper state carries over from chunk to
 * chunk, so prepare must come first. In Basic only the smoothers advance.
 */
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
    detectorEq.prepare ({ sampleRate, (juce::uint32) chunkSize, 2 });

    const juce::dsp::ProcessSpec stereo { sampleRate, (juce::uint32) chunkSize, 2 };
    sidechainHpf.prepare (stereo);
    sidechainHpf.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    sidechainLpf.prepare (stereo);
    sidechainLpf.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    scTransientLowpass = LanePair::zero();
    // The clamped controls are at least 10 Hz, so -1 can match none of them and marks that no
    // cutoff has been set yet.
    lastScHpfHz = lastScLpfHz = -1.0f;

    sidechainBuffer.setSize (2, chunkSize);
    sidechainBuffer.clear();

    for (auto* smoother : { &scHpfSmoother, &scLpfSmoother, &scTransientSmoother })
        smoother->reset (sampleRate, controlRampSeconds);
    scHpfSmoother.setCurrentAndTargetValue (clampedHpf (initial.hpfHz));
    scLpfSmoother.setCurrentAndTargetValue (clampedLpf (initial.lpfHz));
    scTransientSmoother.setCurrentAndTargetValue (clampedTransient (initial.transientPercent));

    // The coefficient of a one-pole low-pass, exp(-2 pi f / rate): about 0.977 at 48 kHz. The
    // upper bound keeps it below 1, where the filter would never take in new input.
    scTransientCoef = (float) clamp (std::exp (-2.0 * juce::MathConstants<double>::pi * transientSplitHz / sampleRate),
                                     0.0, (double) 0.9999f);
}

void Sidechain::updateDetectorEq (const DetectorEqSettings& settings, int mode, bool mixing) noexcept
{
    detectorEq.update (settings, mode, sampleRate, mixing);
}

void Sidechain::setCutoffs (float hpf, float lpf) noexcept
{
    const float hpfHz = limitToNyquist (hpf, sampleRate);
    const float lpfHz = limitToNyquist (lpf, sampleRate);
    // Setting a cutoff recomputes a tangent, so a filter that already has the value is left alone.
    if (sidechainHpf.getCutoffFrequency() != hpfHz)
        sidechainHpf.setCutoffFrequency (hpfHz);
    if (sidechainLpf.getCutoffFrequency() != lpfHz)
        sidechainLpf.setCutoffFrequency (lpfHz);
    // Remembers the values before the Nyquist limit, because process compares them with smoother
    // values that are not limited either.
    lastScHpfHz = hpf;
    lastScLpfHz = lpf;
}

// numSamples may not exceed the chunkSize given to prepare, which sized the buffer. The returned
// pointers refer to the input in Basic and otherwise to the internal buffer, which the next call
// overwrites; the second is null for mono.
std::array<const float*, 2> Sidechain::process (const juce::AudioBuffer<float>& input, int numSamples, int channels,
                                                const Chunk& chunk) noexcept
{
    scHpfSmoother.setTargetValue (clampedHpf (chunk.hpfHz));
    scLpfSmoother.setTargetValue (clampedLpf (chunk.lpfHz));
    scTransientSmoother.setTargetValue (clampedTransient (chunk.transientPercent));

    if (chunk.mode == GateMode::basic)
    {
        // The ramps keep time even though nothing uses them here, so a later change of mode finds
        // the controls where they should be by then.
        scHpfSmoother.skip (numSamples);
        scLpfSmoother.skip (numSamples);
        scTransientSmoother.skip (numSamples);
        return { input.getReadPointer (0), channels > 1 ? input.getReadPointer (1) : nullptr };
    }

    for (int c = 0; c < channels; ++c)
        sidechainBuffer.copyFrom (c, 0, input, c, 0, numSamples);
    detectorEq.process (juce::dsp::AudioBlock<float> (sidechainBuffer)
                            .getSubBlock (0, (size_t) numSamples)
                            .getSubsetChannelBlock (0, (size_t) channels));

    // The conversion from decibels is done per sample only while the control moves; at rest one
    // gain serves the whole chunk.
    const bool transientMoving = scTransientSmoother.isSmoothing();
    float tdGain = transientGain (scTransientSmoother.getCurrentValue());
    const auto k = LanePair::splat (scTransientCoef);
    const auto oneMinusK = LanePair::splat (1.0f - scTransientCoef);
    const bool stereo = channels > 1;
    auto* left = sidechainBuffer.getWritePointer (0);
    auto* right = sidechainBuffer.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        const float hpf = scHpfSmoother.getNextValue();
        const float lpf = scLpfSmoother.getNextValue();
        if (transientMoving)
            tdGain = transientGain (scTransientSmoother.getNextValue());

        // A chunk of 20 samples checks at 0, 8, 16 and 19. Including the last sample leaves the
        // filters at the value the ramps have reached when the chunk ends.
        const bool updateDue = i % cutoffUpdateInterval == 0 || i == numSamples - 1;
        if (updateDue && (cutoffMoved (hpf, lastScHpfHz) || cutoffMoved (lpf, lastScLpfHz)))
            setCutoffs (hpf, lpf);

        const auto x = stereo ? LanePair::load (left + i, right + i) : LanePair::of (left[i], 0.0f);
        const auto lp = oneMinusK * x + k * scTransientLowpass;
        // Only the part above the split is scaled, then the low part is added back: x = 1, lp =
        // 0.25 and a gain of 2 give 1.75, and a gain of 1 gives x again, up to rounding.
        const auto shaped = (x - lp) * LanePair::splat (tdGain) + lp;
        if (stereo)
        {
            scTransientLowpass = lp;
            sidechainLpf.processSample (0, sidechainHpf.processSample (0, shaped)).store (left + i, right + i);
        }
        else
        {
            // The right channel's filters wait for it, as the detector EQ's do.
            scTransientLowpass = LanePair::withLeftOf (lp, scTransientLowpass);
            left[i] = sidechainLpf.processLeftSample (sidechainHpf.processLeftSample (shaped)).left();
        }
    }
    return { sidechainBuffer.getReadPointer (0), channels > 1 ? sidechainBuffer.getReadPointer (1) : nullptr };
}
} // namespace korvel::dsp

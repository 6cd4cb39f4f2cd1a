#pragma once

#include "processing/dsp/StereoLanes.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace korvel::dsp
{
namespace detail
{
inline float broadcast (float x, float) noexcept { return x; }
inline LanePair broadcast (float x, LanePair) noexcept { return LanePair::splat (x); }
} // namespace detail

// A state-variable filter in the topology-preserving form: the same arithmetic, sample for sample, as
// juce::dsp::StateVariableTPTFilter, without its per-channel state vectors and type switch in the way of the
// compiler. Sample is float for one channel, or LanePair for two channels that share one cutoff. Prepared on the
// message thread; the step allocates nothing.
template <typename Sample>
class BasicTptFilter
{
public:
    using Type = juce::dsp::StateVariableTPTFilterType;

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept
    {
        sampleRate = spec.sampleRate;
        reset();
        update();
    }

    void reset() noexcept { s1 = s2 = detail::broadcast (0.0f, Sample {}); }

    void setType (Type newType) noexcept { type = newType; }

    void setCutoffFrequency (float hz) noexcept
    {
        cutoffFrequency = hz;
        update();
    }

    float getCutoffFrequency() const noexcept { return cutoffFrequency; }

    void setResonance (float newResonance) noexcept
    {
        resonance = newResonance;
        update();
    }

    // The channel argument keeps the call the same as the framework's; there is only one.
    Sample processSample (int, Sample x) noexcept
    {
        const Sample yHP = h * (x - s1 * (g + R2) - s2);
        const Sample yBP = yHP * g + s1;
        s1 = yHP * g + yBP;
        const Sample yLP = yBP * g + s2;
        s2 = yBP * g + yLP;
        return type == Type::highpass ? yHP : (type == Type::bandpass ? yBP : yLP);
    }

    // Two lanes only: a mono sample in the left lane. The right lane's state stands where it was, so that a
    // stereo signal after a mono stretch goes on from where its right channel left off.
    Sample processLeftSample (Sample x) noexcept
    {
        const auto standing1 = s1, standing2 = s2;
        const auto y = processSample (0, x);
        s1 = Sample::withLeftOf (s1, standing1);
        s2 = Sample::withLeftOf (s2, standing2);
        return y;
    }

private:
    void update() noexcept
    {
        // In float, as the framework keeps them; only the tangent and the reciprocals are taken in double.
        const auto gain
            = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoffFrequency / sampleRate));
        const auto damping = static_cast<float> (1.0 / resonance);
        g = detail::broadcast (gain, Sample {});
        R2 = detail::broadcast (damping, Sample {});
        h = detail::broadcast (static_cast<float> (1.0 / (1.0 + damping * gain + gain * gain)), Sample {});
    }

    Type type = Type::lowpass;
    double sampleRate = 44100.0;
    float cutoffFrequency = 1000.0f;
    float resonance = static_cast<float> (1.0 / std::sqrt (2.0));
    Sample g {}, h {}, R2 {};
    Sample s1 {}, s2 {};
};

using TptFilter = BasicTptFilter<float>;
// Two channels with one cutoff, side by side.
using TptFilterPair = BasicTptFilter<LanePair>;
} // namespace korvel::dsp

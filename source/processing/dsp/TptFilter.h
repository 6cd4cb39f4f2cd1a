#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace korvel::dsp
{
// A one-channel state-variable filter in the topology-preserving form: the same arithmetic, sample for sample,
// as juce::dsp::StateVariableTPTFilter, without its per-channel state vectors and type switch in the way of the
// compiler. Prepared on the message thread; the step allocates nothing.
class TptFilter
{
public:
    using Type = juce::dsp::StateVariableTPTFilterType;

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept
    {
        sampleRate = spec.sampleRate;
        reset();
        update();
    }

    void reset() noexcept { s1 = s2 = 0.0f; }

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
    float processSample (int, float x) noexcept
    {
        const float yHP = h * (x - s1 * (g + R2) - s2);
        const float yBP = yHP * g + s1;
        s1 = yHP * g + yBP;
        const float yLP = yBP * g + s2;
        s2 = yBP * g + yLP;
        return type == Type::highpass ? yHP : (type == Type::bandpass ? yBP : yLP);
    }

private:
    void update() noexcept
    {
        g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoffFrequency / sampleRate));
        R2 = static_cast<float> (1.0 / resonance);
        h = static_cast<float> (1.0 / (1.0 + R2 * g + g * g));
    }

    Type type = Type::lowpass;
    double sampleRate = 44100.0;
    float cutoffFrequency = 1000.0f;
    float resonance = static_cast<float> (1.0 / std::sqrt (2.0));
    float g = 0.0f, h = 0.0f, R2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;
};
} // namespace korvel::dsp

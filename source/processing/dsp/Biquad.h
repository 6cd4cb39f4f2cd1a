#pragma once

#include <juce_dsp/juce_dsp.h>

namespace korvel::dsp
{
// One second-order section in transposed direct form II, run a sample at a time. It computes exactly what
// juce::dsp::IIR::Filter does for a biquad, without its per-sample checks and indirections. Coefficients are
// copied in at prepare time; the step allocates nothing.
struct Biquad
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float s0 = 0.0f, s1 = 0.0f;

    // Takes a second-order set as JUCE's coefficient makers leave it, normalised by a0.
    void setCoefficients (const juce::dsp::IIR::Coefficients<float>& c) noexcept
    {
        const auto* raw = c.getRawCoefficients();
        b0 = raw[0];
        b1 = raw[1];
        b2 = raw[2];
        a1 = raw[3];
        a2 = raw[4];
    }

    void reset() noexcept { s0 = s1 = 0.0f; }

    float process (float x) noexcept
    {
        const float y = b0 * x + s0;
        s0 = b1 * x - a1 * y + s1;
        s1 = b2 * x - a2 * y;
        return y;
    }
};
} // namespace korvel::dsp

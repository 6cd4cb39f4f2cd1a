#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <emmintrin.h>

namespace korvel::dsp
{
// Up to four second-order sections in transposed direct form II, each with coefficients of its own, that filter one
// input (or two channels, one a lane): one lane of an SSE register each. Every lane computes exactly what
// juce::dsp::IIR::Filter does for a biquad, step for step, so that it is bit for bit the framework's result, without
// its per-sample checks and indirections. Coefficients are copied in at prepare time; the step allocates nothing.
class BiquadLanes
{
public:
    static constexpr int lanes = 4;

    BiquadLanes() noexcept { b0.fill (1.0f); }

    void setCoefficients (int lane, const juce::dsp::IIR::Coefficients<float>& c) noexcept
    {
        const auto* raw = c.getRawCoefficients();
        const auto i = (size_t) lane;
        b0[i] = raw[0];
        b1[i] = raw[1];
        b2[i] = raw[2];
        a1[i] = raw[3];
        a2[i] = raw[4];
    }

    void reset() noexcept { s0 = s1 = _mm_setzero_ps(); }

    // Every lane's output for one input sample.
    std::array<float, lanes> process (float x) noexcept { return step (_mm_set1_ps (x)); }
    // Lanes 0 and 1 take inputs of their own, as two channels do.
    std::array<float, lanes> process (float lane0, float lane1) noexcept
    {
        return step (_mm_setr_ps (lane0, lane1, 0.0f, 0.0f));
    }

private:
    std::array<float, lanes> step (__m128 in) noexcept
    {
        const auto y = _mm_add_ps (_mm_mul_ps (load (b0), in), s0);
        s0 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (load (b1), in), _mm_mul_ps (load (a1), y)), s1);
        s1 = _mm_sub_ps (_mm_mul_ps (load (b2), in), _mm_mul_ps (load (a2), y));
        alignas (16) std::array<float, lanes> out {};
        _mm_store_ps (out.data(), y);
        return out;
    }

    using Row = std::array<float, lanes>;
    static __m128 load (const Row& row) noexcept { return _mm_load_ps (row.data()); }

    alignas (16) Row b0 {}, b1 {}, b2 {}, a1 {}, a2 {};
    __m128 s0 = _mm_setzero_ps(), s1 = _mm_setzero_ps();
};
} // namespace korvel::dsp

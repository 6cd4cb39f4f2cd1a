#pragma once

#include <emmintrin.h>

// The two channels of one stereo sample side by side in the lowest lanes of an SSE register, so that a filter whose
// channels share their coefficients runs both at the cost of one. SSE arithmetic rounds lane by lane exactly as the
// scalar float arithmetic of x86-64 does, so as long as the operations and their order stay those of the one-channel
// code, the result is bit for bit the same. The two upper lanes are never read.
namespace korvel::dsp
{
struct LanePair
{
    __m128 v;

    static LanePair load (const float* left, const float* right) noexcept
    {
        return { _mm_unpacklo_ps (_mm_load_ss (left), _mm_load_ss (right)) };
    }
    static LanePair of (float left, float right) noexcept { return { _mm_setr_ps (left, right, 0.0f, 0.0f) }; }
    static LanePair splat (float x) noexcept { return { _mm_set1_ps (x) }; }
    static LanePair zero() noexcept { return { _mm_setzero_ps() }; }
    // The left lane of left, every other lane of rest: a mono signal moves a state's left lane alone.
    static LanePair withLeftOf (LanePair left, LanePair rest) noexcept { return { _mm_move_ss (rest.v, left.v) }; }

    float left() const noexcept { return _mm_cvtss_f32 (v); }
    float right() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }
    void store (float* l, float* r) const noexcept
    {
        _mm_store_ss (l, v);
        _mm_store_ss (r, _mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1)));
    }

    friend LanePair operator+ (LanePair a, LanePair b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend LanePair operator- (LanePair a, LanePair b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend LanePair operator* (LanePair a, LanePair b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }

    // |x| lane by lane, by clearing the sign bit as std::abs does.
    friend LanePair abs (LanePair x) noexcept { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), x.v) }; }
};
} // namespace korvel::dsp

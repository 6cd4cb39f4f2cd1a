#include "processing/dsp/LinearPhaseFir.h"

#include <algorithm>
#include <emmintrin.h>

namespace korvel::dsp
{
namespace
{
constexpr int leadingZeros = FirKernel::paddedTaps - FirKernel::taps;

float horizontalSum (__m128 v) noexcept
{
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, v);
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}
} // namespace

FirKernel::FirKernel() noexcept { reversed[(size_t) (leadingZeros + (taps - 1) / 2)] = 1.0f; }

void FirKernel::assign (const float* kernel) noexcept
{
    for (int i = 0; i < taps; ++i)
        reversed[(size_t) (leadingZeros + taps - 1 - i)] = kernel[i];
}

void FirHistory::reset() noexcept
{
    samples.fill (0.0f);
    end = kept;
}

void FirHistory::push (float x) noexcept
{
    if (end == (int) samples.size())
    {
        std::copy (samples.end() - kept, samples.end(), samples.begin());
        end = kept;
    }
    samples[(size_t) end++] = x;
}

float FirHistory::apply (const FirKernel& kernel) const noexcept
{
    const auto* x = window();
    const auto* h = kernel.oldestFirst();
    auto sumA = _mm_setzero_ps();
    auto sumB = _mm_setzero_ps();
    int i = 0;
    for (; i + 8 <= FirKernel::paddedTaps; i += 8)
    {
        sumA = _mm_add_ps (sumA, _mm_mul_ps (_mm_loadu_ps (x + i), _mm_load_ps (h + i)));
        sumB = _mm_add_ps (sumB, _mm_mul_ps (_mm_loadu_ps (x + i + 4), _mm_load_ps (h + i + 4)));
    }
    for (; i < FirKernel::paddedTaps; i += 4)
        sumA = _mm_add_ps (sumA, _mm_mul_ps (_mm_loadu_ps (x + i), _mm_load_ps (h + i)));
    return horizontalSum (_mm_add_ps (sumA, sumB));
}

void FirHistory::apply (const FirKernel& first, const FirKernel& second, float& outFirst,
                        float& outSecond) const noexcept
{
    const auto* x = window();
    const auto* h1 = first.oldestFirst();
    const auto* h2 = second.oldestFirst();
    auto sum1 = _mm_setzero_ps();
    auto sum2 = _mm_setzero_ps();
    for (int i = 0; i < FirKernel::paddedTaps; i += 4)
    {
        const auto v = _mm_loadu_ps (x + i);
        sum1 = _mm_add_ps (sum1, _mm_mul_ps (v, _mm_load_ps (h1 + i)));
        sum2 = _mm_add_ps (sum2, _mm_mul_ps (v, _mm_load_ps (h2 + i)));
    }
    outFirst = horizontalSum (sum1);
    outSecond = horizontalSum (sum2);
}
} // namespace korvel::dsp

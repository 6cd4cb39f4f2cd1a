/*
 * Turns the newest 129 input samples into one filter output as an SSE2 dot product, folded about
 * the centre tap when the kernel is exactly symmetric and taken tap by tap otherwise. A kernel
 * stores its taps with the oldest sample's first, so they line up with the window that the history
 * slides along its buffer. The products only read the history, so several kernels can be run over
 * the same window between two pushes. That window is always complete, because end starts at 132
 * and both reset and startOver put it back there.
 */
#include "processing/dsp/LinearPhaseFir.h"

#include <algorithm>
#include <emmintrin.h>

namespace korvel::dsp
{
namespace
{
// 132 - 129 = 3 zero taps; the folded products step over them by starting three samples into the
// window.
constexpr int leadingZeros = FirKernel::paddedTaps - FirKernel::taps;

float horizontalSum (__m128 v) noexcept
{
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, v);
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

// The sum of the two samples that meet the same tap of a symmetric kernel, for four taps from the oldest sample
// on: x[j] + x[128 - j], where x is the 129 samples oldest first and newest the same samples newest first.
__m128 foldedPair (const float* x, const float* newest, int j) noexcept
{
    return _mm_add_ps (_mm_loadu_ps (x + j), _mm_loadu_ps (newest + j));
}
} // namespace

FirKernel::FirKernel() noexcept
{
    // Index 3 + 64 = 67 of the 132 meets the sample pushed 64 before the newest, which gives the
    // delay.
    reversed[(size_t) (leadingZeros + halfTaps)] = 1.0f;
    folded[(size_t) halfTaps] = 1.0f;
}

void FirKernel::assign (const float* kernel) noexcept
{
    // h[0] lands at index 131 and h[128] at index 3; indices 0 to 2 are never written and keep
    // their zeros.
    for (int i = 0; i < taps; ++i)
        reversed[(size_t) (leadingZeros + taps - 1 - i)] = kernel[i];

    symmetric = true;
    // The comparison is exact: a single unequal pair, or a NaN in one, sends the kernel down the
    // unfolded path.
    for (int i = 0; i < halfTaps; ++i)
        symmetric = symmetric && kernel[i] == kernel[taps - 1 - i];
    for (int j = 0; j <= halfTaps; ++j)
        folded[(size_t) j] = kernel[taps - 1 - j];
}

void FirHistory::reset() noexcept
{
    samples.fill (0.0f);
    mirrored.fill (0.0f);
    end = kept;
}

void FirHistory::startOver() noexcept
{
    // The mirrored buffer fills from its back towards its front, so its newest 132 samples lie at
    // the front and move to the back. Neither copy overlaps itself, as 132 is less than 1024. The
    // next push then writes samples[132] and mirrored[1023].
    std::copy (samples.end() - kept, samples.end(), samples.begin());
    std::copy (mirrored.begin(), mirrored.begin() + kept, mirrored.end() - kept);
    end = kept;
}

float FirHistory::apply (const FirKernel& kernel) const noexcept
{
    if (!kernel.isSymmetric())
        return applyUnfolded (kernel);

    const auto* x = window() + leadingZeros;
    const auto* newest = newestFirst();
    const auto* h = kernel.foldedOldestFirst();
    auto sumA = _mm_setzero_ps();
    auto sumB = _mm_setzero_ps();
    for (int j = 0; j < FirKernel::halfTaps; j += 8)
    {
        sumA = _mm_add_ps (sumA, _mm_mul_ps (foldedPair (x, newest, j), _mm_load_ps (h + j)));
        sumB = _mm_add_ps (sumB, _mm_mul_ps (foldedPair (x, newest, j + 4), _mm_load_ps (h + j + 4)));
    }
    // The centre sample has no partner to fold with, so it is multiplied on its own.
    return horizontalSum (_mm_add_ps (sumA, sumB)) + x[FirKernel::halfTaps] * kernel.centreTap();
}

void FirHistory::apply (const FirKernel& first, const FirKernel& second, float& outFirst,
                        float& outSecond) const noexcept
{
    // One pass loads each group of samples once for both kernels, so a single asymmetric kernel
    // takes both down the unfolded path.
    if (!first.isSymmetric() || !second.isSymmetric())
        return applyUnfolded (first, second, outFirst, outSecond);

    const auto* x = window() + leadingZeros;
    const auto* newest = newestFirst();
    const auto* h1 = first.foldedOldestFirst();
    const auto* h2 = second.foldedOldestFirst();
    auto sum1 = _mm_setzero_ps();
    auto sum2 = _mm_setzero_ps();
    for (int j = 0; j < FirKernel::halfTaps; j += 4)
    {
        const auto v = foldedPair (x, newest, j);
        sum1 = _mm_add_ps (sum1, _mm_mul_ps (v, _mm_load_ps (h1 + j)));
        sum2 = _mm_add_ps (sum2, _mm_mul_ps (v, _mm_load_ps (h2 + j)));
    }
    const auto centre = x[FirKernel::halfTaps];
    outFirst = horizontalSum (sum1) + centre * first.centreTap();
    outSecond = horizontalSum (sum2) + centre * second.centreTap();
}

float FirHistory::applyAsFirstOfTwo (const FirKernel& kernel) const noexcept
{
    if (!kernel.isSymmetric())
    {
        const auto* x = window();
        const auto* h = kernel.oldestFirst();
        auto sum = _mm_setzero_ps();
        for (int i = 0; i < FirKernel::paddedTaps; i += 4)
            sum = _mm_add_ps (sum, _mm_mul_ps (_mm_loadu_ps (x + i), _mm_load_ps (h + i)));
        return horizontalSum (sum);
    }

    // One accumulator, as the pass over two kernels keeps one for each.
    const auto* x = window() + leadingZeros;
    const auto* newest = newestFirst();
    const auto* h = kernel.foldedOldestFirst();
    auto sum = _mm_setzero_ps();
    for (int j = 0; j < FirKernel::halfTaps; j += 8)
    {
        // Both halves of the step go into the same sum in turn, matching the order of additions in
        // the two-kernel loop. Float addition depends on its order, so two accumulators as in
        // apply could change the last bits.
        sum = _mm_add_ps (sum, _mm_mul_ps (foldedPair (x, newest, j), _mm_load_ps (h + j)));
        sum = _mm_add_ps (sum, _mm_mul_ps (foldedPair (x, newest, j + 4), _mm_load_ps (h + j + 4)));
    }
    return horizontalSum (sum) + x[FirKernel::halfTaps] * kernel.centreTap();
}

float FirHistory::applyUnfolded (const FirKernel& kernel) const noexcept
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
    // Sixteen steps of eight cover 128 of the 132 taps; the last four are taken here.
    for (; i < FirKernel::paddedTaps; i += 4)
        sumA = _mm_add_ps (sumA, _mm_mul_ps (_mm_loadu_ps (x + i), _mm_load_ps (h + i)));
    return horizontalSum (_mm_add_ps (sumA, sumB));
}

void FirHistory::applyUnfolded (const FirKernel& first, const FirKernel& second, float& outFirst,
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

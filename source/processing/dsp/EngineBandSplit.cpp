/*
 * Splits each delayed input sample into a low band, a body band and three high bands, and follows
 * the level of the high bands. setSplit and setBodyBand choose the filters for a chunk; process
 * then runs one sample at a time, through the FIR kernels or the state-variable filters, and cuts
 * the high part with two one-poles. The level follower advances its envelope on each call, so
 * process must run once per sample.
 */
#include "processing/dsp/EngineBandSplit.h"

#include "processing/dsp/FilterLimits.h"

#include <cmath>
#include <emmintrin.h>

namespace korvel::dsp
{
namespace
{
constexpr float lowerBandEdgeHz = 3000.0f;
constexpr float upperBandEdgeHz = 8000.0f;
constexpr double bandFastSeconds = 0.00025;
// The feedback weight of a one-pole: 3 kHz at 48 kHz gives exp(-0.393), about 0.675, and 8 kHz
// about 0.351. A higher edge means less memory.
float onePoleCoefficient (float hz, double sampleRate)
{
    return (float) std::exp (-2.0 * juce::MathConstants<double>::pi * limitToNyquist (hz, sampleRate) / sampleRate);
}
} // namespace

void EngineBandLevels::prepare (double sampleRate) noexcept
{
    // At 48 kHz the time constant is 12 samples, so the coefficient is exp(-1/12), about 0.92.
    fastCoef = (float) std::exp (-1.0 / (bandFastSeconds * sampleRate));
    reset();
}

void EngineBandLevels::follow (EngineBands& bands, int channels) noexcept
{
    // high is indexed by band, then channel, and is turned here into one register per channel.
    // _mm_set_ps takes the last lane first, so the lowest band comes last in the list.
    const auto& h = bands.high;
    follow (_mm_set_ps (0.0f, h[2][0], h[1][0], h[0][0]), _mm_set_ps (0.0f, h[2][1], h[1][1], h[0][1]), channels,
            bands);
}

void EngineBandLevels::follow (__m128 left, __m128 right, int channels, EngineBands& bands) noexcept
{
    // Clearing the sign bit gives the magnitude. The right channel counts only in stereo, so
    // whatever a mono chunk holds there cannot reach the level.
    const auto sign = _mm_set1_ps (-0.0f);
    auto v = _mm_andnot_ps (sign, left);
    if (channels > 1)
        v = _mm_max_ps (_mm_andnot_ps (sign, right), v);

    const auto followed = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (1.0f - fastCoef), v),
                                      _mm_mul_ps (_mm_set1_ps (fastCoef), _mm_load_ps (bandFast.data())));
    // The aligned loads and stores need 16-byte addresses, which the alignas on these arrays
    // provides.
    _mm_store_ps (bandFast.data(), followed);
    _mm_store_ps (bands.bandFast.data(), followed);
    _mm_store_ps (bands.level.data(), v);
}

EngineBandSplit::EngineBandSplit() { prepare (44100.0); }

void EngineBandSplit::prepare (double sampleRate)
{
    splitKernel = {};
    bodyKernel = {};
    // The installed pointers are cleared together with the references that keep the kernels alive.
    // Otherwise a new kernel allocated at a freed address could pass for the one already
    // installed.
    installedSplit = installedBody = nullptr;
    heldSplit = heldBody = nullptr;

    const juce::dsp::ProcessSpec mono { sampleRate, 1, 1 };
    for (auto& filter : splitSvf)
    {
        // Each channel has its own single-channel filter, hence the channel index 0 in process.
        // The framework's prepare keeps the cutoff and recomputes for the new rate, so the setters
        // can still skip an unchanged cutoff.
        filter.prepare (mono);
        filter.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    }
    for (auto& filter : bodySvf)
    {
        filter.prepare (mono);
        filter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    }

    const auto lowerCoef = onePoleCoefficient (lowerBandEdgeHz, sampleRate);
    const auto upperCoef = onePoleCoefficient (upperBandEdgeHz, sampleRate);
    edgeCoef = { lowerCoef, lowerCoef, upperCoef, upperCoef };
    edgeInput = { 1.0f - lowerCoef, 1.0f - lowerCoef, 1.0f - upperCoef, 1.0f - upperCoef };
    levels.prepare (sampleRate);
    reset();
}

void EngineBandSplit::reset() noexcept
{
    for (auto& history : firInput)
        history.reset();
    for (auto& filter : splitSvf)
        filter.reset();
    for (auto& filter : bodySvf)
        filter.reset();
    edgeState.fill (0.0f);
    levels.reset();
}

void EngineBandSplit::install (FirKernel& target, const Kernel& kernel,
                               const juce::dsp::FIR::Coefficients<float>*& installed) noexcept
{
    // A null kernel, the one already installed or one of another length leaves the target as it
    // is. Kernels are told apart by address, so new coefficients written into the same object
    // would go unnoticed.
    if (kernel == nullptr || kernel.get() == installed || kernel->getFilterOrder() + 1 != (size_t) FirKernel::taps)
        return;
    target.assign (kernel->getRawCoefficients());
    installed = kernel.get();
}

void EngineBandSplit::setSplit (float splitHz, const Kernel& kernel, bool useFir) noexcept
{
    useFirSplit = useFir;
    install (splitKernel, kernel, installedSplit);
    if (kernel != nullptr)
        heldSplit = kernel;
    // The filters are tuned even while the FIR split is in use, so their cutoff is right when
    // useFir turns false.
    for (auto& filter : splitSvf)
        if (filter.getCutoffFrequency() != splitHz)
            filter.setCutoffFrequency (splitHz);
}

void EngineBandSplit::setBodyBand (float bodyHz, const Kernel& kernel) noexcept
{
    install (bodyKernel, kernel, installedBody);
    if (kernel != nullptr)
        heldBody = kernel;
    for (auto& filter : bodySvf)
        if (filter.getCutoffFrequency() != bodyHz)
            filter.setCutoffFrequency (bodyHz);
}

void EngineBandSplit::process (const float* a, const float* d, int channels, EngineBands& out) noexcept
{
    // In mono the right entry stays 0, as the register code below reads both.
    std::array<float, EngineBands::channels> highs {};
    for (int c = 0; c < channels; ++c)
    {
        const auto dry = d[c];
        float low = 0.0f, high = 0.0f, body = 0.0f;
        if (useFirSplit)
        {
            auto& history = firInput[(size_t) c];
            history.push (a[c]);
            // The body band's cutoff often sits at the split's (Kick and Toms by default), and the bank then
            // hands the same kernel for both.
            if (installedSplit == installedBody)
                low = body = history.applyAsFirstOfTwo (splitKernel);
            else
                history.apply (splitKernel, bodyKernel, low, body);
            // The subtraction needs low and dry to line up: with a lookahead of 256, a is 192
            // samples old, and the kernel's 64 bring low to the same 256 as d.
            high = dry - low;
        }
        else
        {
            // Taking low as the remainder makes low and high add up to dry. The body filter then
            // runs on low, so here the body band is bounded by the split as well, unlike in the
            // FIR path.
            high = splitSvf[(size_t) c].processSample (0, dry);
            low = dry - high;
            body = bodySvf[(size_t) c].processSample (0, low);
        }
        highs[(size_t) c] = high;
        out.dry[(size_t) c] = dry;
        out.low[(size_t) c] = low;
        out.body[(size_t) c] = body;
    }

    // Both channels' one-poles at the band edges in one step; a mono chunk leaves the right channel's as they were.
    const auto high = _mm_set_ps (highs[1], highs[0], highs[1], highs[0]);
    const auto previous = _mm_load_ps (edgeState.data());
    auto edges = _mm_add_ps (_mm_mul_ps (_mm_load_ps (edgeInput.data()), high),
                             _mm_mul_ps (_mm_load_ps (edgeCoef.data()), previous));
    if (channels < 2)
    {
        // The mask picks lanes 0 and 2, the left channel's two filters. Without it the right
        // channel's states would decay towards 0 on the silent input.
        const auto left = _mm_castsi128_ps (_mm_set_epi32 (0, -1, 0, -1));
        edges = _mm_or_ps (_mm_and_ps (left, edges), _mm_andnot_ps (left, previous));
    }
    _mm_store_ps (edgeState.data(), edges);

    // lower, upper - lower and high - upper, each in the first two lanes, left then right.
    const auto upper = _mm_movehl_ps (edges, edges);
    // Only the first two lanes of middle and top are used. The three bands add up to high again:
    // with lower 0.2, upper 0.5 and high 0.6 they are 0.2, 0.3 and 0.1.
    const auto middle = _mm_sub_ps (upper, edges);
    const auto top = _mm_sub_ps (high, upper);
    _mm_storel_pi (reinterpret_cast<__m64*> (out.high[0].data()), edges);
    _mm_storel_pi (reinterpret_cast<__m64*> (out.high[1].data()), middle);
    _mm_storel_pi (reinterpret_cast<__m64*> (out.high[2].data()), top);

    const auto lowerAndMiddle = _mm_unpacklo_ps (edges, middle);     // lower L, middle L, lower R, middle R
    const auto topAndZero = _mm_unpacklo_ps (top, _mm_setzero_ps()); // top L, 0, top R, 0
    // The two moves regroup the lanes by channel: lower, middle, top and 0 for left, then the same
    // for right.
    levels.follow (_mm_movelh_ps (lowerAndMiddle, topAndZero), _mm_movehl_ps (topAndZero, lowerAndMiddle), channels,
                   out);
}
} // namespace korvel::dsp

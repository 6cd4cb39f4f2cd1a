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
float onePoleCoefficient (float hz, double sampleRate)
{
    return (float) std::exp (-2.0 * juce::MathConstants<double>::pi * limitToNyquist (hz, sampleRate) / sampleRate);
}
} // namespace

void EngineBandLevels::prepare (double sampleRate) noexcept
{
    fastCoef = (float) std::exp (-1.0 / (bandFastSeconds * sampleRate));
    reset();
}

void EngineBandLevels::follow (EngineBands& bands, int channels) noexcept
{
    const auto& h = bands.high;
    const auto sign = _mm_set1_ps (-0.0f);
    auto v = _mm_andnot_ps (sign, _mm_set_ps (0.0f, h[2][0], h[1][0], h[0][0]));
    if (channels > 1)
        v = _mm_max_ps (_mm_andnot_ps (sign, _mm_set_ps (0.0f, h[2][1], h[1][1], h[0][1])), v);

    const auto followed = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (1.0f - fastCoef), v),
                                      _mm_mul_ps (_mm_set1_ps (fastCoef), _mm_load_ps (fast.data())));
    _mm_store_ps (fast.data(), followed);
    _mm_store_ps (bands.fast.data(), followed);
    _mm_store_ps (bands.level.data(), v);
}

EngineBandSplit::EngineBandSplit() { prepare (44100.0); }

void EngineBandSplit::prepare (double sampleRate)
{
    splitKernel = {};
    bodyKernel = {};
    installedSplit = installedBody = nullptr;
    heldSplit = heldBody = nullptr;

    const juce::dsp::ProcessSpec mono { sampleRate, 1, 1 };
    for (auto& filter : splitSvf)
    {
        filter.prepare (mono);
        filter.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    }
    for (auto& filter : bodySvf)
    {
        filter.prepare (mono);
        filter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    }

    split3kCoef = onePoleCoefficient (lowerBandEdgeHz, sampleRate);
    split8kCoef = onePoleCoefficient (upperBandEdgeHz, sampleRate);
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
    band3k.fill (0.0f);
    band8k.fill (0.0f);
    levels.reset();
}

void EngineBandSplit::install (FirKernel& target, const Kernel& kernel,
                               const juce::dsp::FIR::Coefficients<float>*& installed) noexcept
{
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
    for (auto& filter : splitSvf)
        if (filter.getCutoffFrequency() != splitHz)
            filter.setCutoffFrequency (splitHz);
}

void EngineBandSplit::setBody (float bodyHz, const Kernel& kernel) noexcept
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
    for (int c = 0; c < channels; ++c)
    {
        const auto dry = d[c];
        float low, high, body;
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
            high = dry - low;
        }
        else
        {
            high = splitSvf[(size_t) c].processSample (0, dry);
            low = dry - high;
            body = bodySvf[(size_t) c].processSample (0, low);
        }

        auto& lower = band3k[(size_t) c];
        auto& upper = band8k[(size_t) c];
        lower = (1.0f - split3kCoef) * high + split3kCoef * lower;
        upper = (1.0f - split8kCoef) * high + split8kCoef * upper;

        out.dry[(size_t) c] = dry;
        out.low[(size_t) c] = low;
        out.body[(size_t) c] = body;
        out.high[0][(size_t) c] = lower;
        out.high[1][(size_t) c] = upper - lower;
        out.high[2][(size_t) c] = high - upper;
    }
    levels.follow (out, channels);
}
} // namespace korvel::dsp

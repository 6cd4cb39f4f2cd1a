/*
 * Designs a bank of windowed-sinc low-pass kernels spaced evenly in log frequency, then answers
 * each cutoff with the nearest one. The bank must be built before a kernel is fetched, and
 * building allocates the coefficient objects, whereas a lookup only reads them and updates its
 * slot's cache.
 */
#include "processing/dsp/LowpassKernelBank.h"

#include "processing/dsp/GateCurves.h"

#include <cmath>

namespace korvel::dsp
{
namespace
{
constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;
constexpr int highestIndex = LowpassKernelBank::kernelCount - 1;
} // namespace

void LowpassKernelBank::designLowpassKernel (double sampleRate, float cutoffHz, Kernel& kernel) noexcept
{
    const double fs = std::max (sampleRate, 1.0);
    const double v = clamp (clamp ((double) cutoffHz, 20.0, 0.45 * fs) / fs, 0.00001, 0.49999);

    double sum = 0.0;
    for (int i = 0; i < tapCount; ++i)
    {
        const int m = i - delaySamples;
        const double sinc = m == 0 ? 2.0 * v : std::sin (twoPi * v * m) / (juce::MathConstants<double>::pi * m);
        const double hamming = 0.54 - 0.46 * std::cos (twoPi * i / (tapCount - 1));
        kernel[(size_t) i] = (float) (sinc * hamming);
        sum += kernel[(size_t) i];
    }

    // The sum is taken over the taps after rounding to float, so dividing by it brings the stored
    // kernel to unit gain at DC.
    if (sum > 1e-12)
    {
        const auto unitGain = (float) (1.0 / sum);
        for (auto& tap : kernel)
            tap *= unitGain;
    }
}

void LowpassKernelBank::buildLowpassKernelBank (double sampleRate)
{
    fMin = minimumHz;
    // At 44100 Hz the top is 19845 Hz; at 48000 Hz the 20000 Hz limit applies.
    fMax = (float) std::min (0.45 * std::max (sampleRate, 1.0), 20000.0);
    lnRatio = std::log (std::max (fMax / minimumHz, 1.0001f));

    for (int i = 0; i < kernelCount; ++i)
    {
        auto& kernel = taps[(size_t) i];
        designLowpassKernel (sampleRate, minimumHz * std::exp ((float) i / (float) highestIndex * lnRatio), kernel);
        kernels[(size_t) i] = new juce::dsp::FIR::Coefficients<float> (kernel.data(), kernel.size());
    }

    // A slot that kept its cutoff would go on returning an index worked out for the previous span.
    for (auto& slot : cache)
        slot = {};
}

int LowpassKernelBank::indexForCutoff (float cutoffHz) const noexcept
{
    // Ties go to the even neighbour, as the default rounding mode does.
    const float position = std::log (cutoffHz / fMin) / std::max (lnRatio, spanGuard) * (float) highestIndex;
    // Written as a negation so that NaN, from the logarithm of a negative cutoff, also gives 0 and
    // never reaches the integer conversion.
    if (!(position > 0.0f))
        return 0;
    return (int) std::nearbyint (std::min (position, (float) highestIndex));
}

LowpassKernelBank::KernelPtr LowpassKernelBank::getKernelForCutoff (int slot, float cutoffHz) noexcept
{
    auto& cached = cache[(size_t) clamp (slot, 0, 1)];
    if (!(cutoffHz == cached.cutoffHz))
    {
        cached.index = indexForCutoff (cutoffHz);
        cached.cutoffHz = cutoffHz;
    }
    return kernels[(size_t) cached.index];
}
} // namespace korvel::dsp

/*
 * Builds the kernel bank at several sample rates and checks its cutoff range, the shape of its
 * kernels, their frequency response and the sharing of cached kernels. The bank must be built
 * before a lookup, and each rebuild replaces the kernels for the new rate.
 */
#include "processing/dsp/LowpassKernelBank.h"

#include <gtest/gtest.h>

#include <numeric>

using korvel::dsp::LowpassKernelBank;

namespace
{
// Magnitude of a kernel's response at one frequency.
double gainAt (const LowpassKernelBank::Kernel& kernel, double hz, double fs)
{
    // Evaluates the kernel's Fourier sum at a single frequency; taking the magnitude drops the
    // phase, so the kernel's delay does not matter.
    std::complex<double> sum;
    for (size_t i = 0; i < kernel.size(); ++i)
        sum += (double) kernel[i] * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * hz / fs * (double) i);
    return std::abs (sum);
}
} // namespace

TEST (LowpassKernelBank, SpansTwentyHertzToTheTopOfItsRate)
{
    LowpassKernelBank bank;
    bank.buildLowpassKernelBank (44100.0);
    // The top cutoff is 0.45 of the sample rate, 19845 Hz here, until the 20 kHz cap takes over:
    // 48 kHz would otherwise give 21600 Hz.
    EXPECT_FLOAT_EQ (bank.getMaximumHz(), 19845.0f);
    bank.buildLowpassKernelBank (48000.0);
    EXPECT_FLOAT_EQ (bank.getMaximumHz(), 20000.0f);
    bank.buildLowpassKernelBank (96000.0);
    EXPECT_FLOAT_EQ (bank.getMaximumHz(), 20000.0f);
    EXPECT_EQ (bank.indexForCutoff (10.0f), 0);
    EXPECT_EQ (bank.indexForCutoff (30000.0f), 255);
    EXPECT_EQ (bank.indexForCutoff (20000.0f), 255);
}

TEST (LowpassKernelBank, KernelsHaveUnitGainAndCentredPeak)
{
    LowpassKernelBank bank;
    bank.buildLowpassKernelBank (44100.0);
    for (int index : { 0, 128, 255 })
    {
        const auto& taps = bank.getTaps (index);
        EXPECT_NEAR (std::accumulate (taps.begin(), taps.end(), 0.0), 1.0, 1e-5) << index;
        EXPECT_EQ (std::max_element (taps.begin(), taps.end()) - taps.begin(), 64) << index;
        for (size_t i = 0; i < taps.size(); ++i)
            EXPECT_FLOAT_EQ (taps[i], taps[taps.size() - 1 - i]);
    }
}

TEST (LowpassKernelBank, AKernelPassesBelowItsCutoffAndStopsWellAbove)
{
    LowpassKernelBank bank;
    bank.buildLowpassKernelBank (48000.0);
    const int index = bank.indexForCutoff (1000.0f);
    // Cutoffs are spaced evenly in logarithm from 20 Hz, about 2.7 % apart at this rate. A request
    // for 1000 Hz lands on index 144, near 989 Hz, hence the tolerance of 20 Hz and the gain check
    // at the kernel's own cutoff.
    const float cutoff = 20.0f * std::exp ((float) index / 255.0f * bank.getLogSpan());
    EXPECT_NEAR (cutoff, 1000.0f, 20.0f);
    const auto& taps = bank.getTaps (index);
    EXPECT_NEAR (gainAt (taps, 200.0, 48000.0), 1.0, 0.01);
    EXPECT_NEAR (gainAt (taps, cutoff, 48000.0), 0.5, 0.05);
    EXPECT_LT (gainAt (taps, 3000.0, 48000.0), 0.01);
}

TEST (LowpassKernelBank, CachedLookupsShareTheBanksKernels)
{
    LowpassKernelBank bank;
    bank.buildLowpassKernelBank (48000.0);
    // Holding this pointer keeps the old kernel alive through the rebuild, so its address cannot
    // be reused and the final inequality really shows a different kernel.
    const auto kernel = bank.getKernelForCutoff (0, 1000.0f);
    EXPECT_EQ (kernel.get(), bank.getKernel (bank.indexForCutoff (1000.0f)).get());
    EXPECT_EQ (bank.getKernelForCutoff (1, 30.0f).get(), bank.getKernel (bank.indexForCutoff (30.0f)).get());
    EXPECT_EQ (bank.getKernelForCutoff (0, 1000.0f).get(), kernel.get());

    // After a rebuild the cache forgets the old kernels.
    bank.buildLowpassKernelBank (44100.0);
    EXPECT_EQ (bank.getKernelForCutoff (0, 1000.0f).get(), bank.getKernel (bank.indexForCutoff (1000.0f)).get());
    EXPECT_NE (bank.getKernelForCutoff (0, 1000.0f).get(), kernel.get());
}

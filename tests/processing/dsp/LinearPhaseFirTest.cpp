#include "processing/dsp/LinearPhaseFir.h"
#include "processing/dsp/LowpassKernelBank.h"

#include <gtest/gtest.h>

#include <random>

using namespace korvel::dsp;

// One kernel over the history, against the framework's filter sample by sample, across cutoff changes and many
// wraps of the history: only the order of the additions may differ.
TEST (LinearPhaseFir, NullsAgainstTheFrameworksFilter)
{
    LowpassKernelBank bank;
    bank.build (44100.0);
    FirHistory history;
    FirKernel kernel;
    juce::dsp::FIR::Filter<float> plain (bank.getKernel (0));

    std::mt19937 random (11);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    float worst = 0.0f;
    for (int i = 0; i < 5000; ++i)
    {
        if (i % 250 == 0)
        {
            const auto index = (i / 250 * 37) % LowpassKernelBank::kernelCount;
            kernel.assign (bank.getTaps (index).data());
            plain.coefficients = bank.getKernel (index);
        }
        const auto x = noise (random);
        history.push (x);
        worst = std::max (worst, std::abs (history.apply (kernel) - plain.processSample (x)));
    }
    EXPECT_LT (worst, 1e-5f);
}

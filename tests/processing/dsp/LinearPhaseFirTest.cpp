#include "processing/dsp/LinearPhaseFir.h"
#include "processing/dsp/LowpassKernelBank.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

using namespace korvel::dsp;

// One kernel over the history, against the framework's filter sample by sample, across cutoff changes and many
// wraps of the history: only the order of the additions may differ.
TEST (LinearPhaseFir, NullsAgainstTheFrameworksFilter)
{
    LowpassKernelBank bank;
    bank.buildLowpassKernelBank (44100.0);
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

// The folded dot product against every tap multiplied on its own, on the bank's kernels at the rates the plug-in
// runs at: the additions come in another order, so the two may differ by rounding and by no more.
TEST (LinearPhaseFir, FoldedKernelsNullAgainstTheUnfoldedProduct)
{
    std::mt19937 random (5);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (const auto sampleRate : { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        LowpassKernelBank bank;
        bank.buildLowpassKernelBank (sampleRate);
        FirHistory history;
        FirKernel first, second;
        double worst = 0.0, peak = 0.0;
        for (int i = 0; i < 6000; ++i)
        {
            if (i % 200 == 0)
            {
                const auto index = (i / 200 * 53) % LowpassKernelBank::kernelCount;
                first.assign (bank.getTaps (index).data());
                second.assign (bank.getTaps ((index + 101) % LowpassKernelBank::kernelCount).data());
                // Every kernel of the bank is linear-phase, so none of them falls back to the unfolded product.
                ASSERT_TRUE (first.isSymmetric() && second.isSymmetric()) << sampleRate << " Hz, kernel " << index;
            }
            history.push (noise (random));

            float fastFirst = 0.0f, fastSecond = 0.0f, plainFirst = 0.0f, plainSecond = 0.0f;
            history.apply (first, second, fastFirst, fastSecond);
            history.applyUnfolded (first, second, plainFirst, plainSecond);
            const auto single = history.apply (first);
            for (const auto& [fast, plain] :
                 { std::pair { fastFirst, plainFirst }, std::pair { fastSecond, plainSecond },
                   std::pair { single, history.applyUnfolded (first) } })
            {
                worst = std::max (worst, std::abs ((double) fast - (double) plain));
                peak = std::max (peak, std::abs ((double) plain));
            }
        }
        EXPECT_GT (peak, 0.1) << sampleRate;
        EXPECT_LT (worst, 1e-6 * peak) << sampleRate;
    }
}

// A kernel that is not symmetric cannot be folded: alone or paired with a symmetric one, it runs unfolded and gives
// exactly the unfolded product; a symmetric kernel assigned after it is folded again.
TEST (LinearPhaseFir, AsymmetricKernelRunsUnfolded)
{
    std::array<float, FirKernel::taps> taps {};
    for (int i = 0; i < FirKernel::taps; ++i)
        taps[(size_t) i] = 1.0f / (float) (i + 1);
    FirKernel skewed, centred;
    skewed.assign (taps.data());
    EXPECT_FALSE (skewed.isSymmetric());
    EXPECT_TRUE (centred.isSymmetric()); // the pure delay it starts as

    FirHistory history;
    std::vector<float> inputs;
    for (int i = 0; i < 300; ++i)
    {
        inputs.push_back ((float) ((i * 7919) % 101) / 50.0f - 1.0f);
        history.push (inputs.back());
        ASSERT_EQ (history.apply (skewed), history.applyUnfolded (skewed));
        float viaPair = 0.0f, other = 0.0f, plainPair = 0.0f, plainOther = 0.0f;
        history.apply (skewed, centred, viaPair, other);
        history.applyUnfolded (skewed, centred, plainPair, plainOther);
        ASSERT_EQ (viaPair, plainPair);
        ASSERT_EQ (other, plainOther);
        ASSERT_EQ (other, i >= FirKernel::halfTaps ? inputs[(size_t) (i - FirKernel::halfTaps)] : 0.0f);
    }

    taps.fill (0.0f);
    taps[0] = taps[FirKernel::taps - 1] = 0.5f;
    skewed.assign (taps.data());
    EXPECT_TRUE (skewed.isSymmetric());
}

// Where the split and the body band are handed the same kernel, one pass serves both: it must give the pass over two
// kernels bit for bit, folded or not.
TEST (LinearPhaseFir, OnePassForTwoEqualKernelsIsThePairsFirstOutput)
{
    LowpassKernelBank bank;
    bank.buildLowpassKernelBank (48000.0);
    std::array<float, FirKernel::taps> skewedTaps {};
    for (int i = 0; i < FirKernel::taps; ++i)
        skewedTaps[(size_t) i] = 1.0f / (float) (i + 1);
    FirKernel folded, skewed;
    folded.assign (bank.getTaps (LowpassKernelBank::kernelCount / 3).data());
    skewed.assign (skewedTaps.data());

    std::mt19937 random (2);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    FirHistory history;
    for (int i = 0; i < 3000; ++i)
    {
        history.push (noise (random));
        for (const auto* kernel : { &folded, &skewed })
        {
            float first = 0.0f, second = 0.0f;
            history.apply (*kernel, *kernel, first, second);
            ASSERT_EQ (history.applyAsFirstOfTwo (*kernel), first) << i;
        }
    }
}

/*
 * Runs EngineBandSplit sample by sample beside a reference built from the framework's own filters,
 * and requires the two to agree. Each call takes two versions of the signal, one 64 samples ahead
 * of the other, and fills an EngineBands with the low, body and three high bands and their levels.
 * Both sides receive the same cutoffs and the same kernels from a LowpassKernelBank, so a
 * difference can only come from how the filters are run. Both keep state between calls, so they
 * must see the same sequence of samples and settings.
 */
#include "processing/dsp/EngineBandSplit.h"
#include "processing/dsp/LowpassKernelBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace korvel::dsp;

namespace
{
constexpr double sampleRate = 48000.0;

// The split written the plain way: the framework's FIR and state-variable filters, one per channel, sample by
// sample. The shared split must null against it.
class PlainSplit
{
public:
    // The FIR filters start with a pure delay, so they have valid coefficients before the first
    // call to set.
    PlainSplit()
    {
        const juce::dsp::ProcessSpec mono { sampleRate, 1, 1 };
        for (auto& f : splitSvf)
        {
            f.prepare (mono);
            f.setType (juce::dsp::StateVariableTPTFilterType::highpass);
        }
        for (auto& f : bodySvf)
        {
            f.prepare (mono);
            f.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
        }
        for (auto& f : splitFir)
            f = juce::dsp::FIR::Filter<float> (new juce::dsp::FIR::Coefficients<float> (delayKernel().data(), 129));
        for (auto& f : bodyFir)
            f = juce::dsp::FIR::Filter<float> (new juce::dsp::FIR::Coefficients<float> (delayKernel().data(), 129));
    }

    // A single 1 in the middle of 129 taps gives back the input 64 samples late. That is also the
    // delay of a symmetric low-pass of this length, so replacing this kernel by a real one keeps
    // the timing.
    static std::array<float, 129> delayKernel()
    {
        std::array<float, 129> k {};
        k[64] = 1.0f;
        return k;
    }

    // Neither kernel may be null, as the framework's filter reads its coefficients directly. New
    // kernels of the same 129 taps leave the filters' history in place, so a change of cutoff does
    // not restart them.
    void set (float splitHz, float bodyHz, const EngineBandSplit::Kernel& split, const EngineBandSplit::Kernel& body)
    {
        for (auto& f : splitFir)
            f.coefficients = split;
        for (auto& f : bodyFir)
            f.coefficients = body;
        for (auto& f : splitSvf)
            f.setCutoffFrequency (splitHz);
        for (auto& f : bodySvf)
            f.setCutoffFrequency (bodyHz);
    }

    // Here a is the signal 64 samples ahead of d. The FIR delays a by those 64 samples, so its
    // output lines up with d and the subtraction leaves the high band. The state-variable path
    // adds no such delay: it takes the high band from d and treats the rest as low. The body comes
    // from a in the FIR path, but from the low band in the other.
    void process (const float* a, const float* d, bool fir, size_t channels, EngineBands& out)
    {
        // One-pole coefficients for corners at 3 and 8 kHz, about 0.675 and 0.351 at 48 kHz.
        const auto c3 = (float) std::exp (-2.0 * juce::MathConstants<double>::pi * 3000.0 / sampleRate);
        const auto c8 = (float) std::exp (-2.0 * juce::MathConstants<double>::pi * 8000.0 / sampleRate);
        for (size_t c = 0; c < channels; ++c)
        {
            float low = 0.0f, high = 0.0f, body = 0.0f;
            if (fir)
            {
                low = splitFir[c].processSample (a[c]);
                high = d[c] - low;
                body = bodyFir[c].processSample (a[c]);
            }
            else
            {
                high = splitSvf[c].processSample (0, d[c]);
                low = d[c] - high;
                body = bodySvf[c].processSample (0, low);
            }
            // Two smoothers cut the high band in three, and the parts add up to it again. With
            // high at 0.5, lower at 0.2 and upper at 0.4 the bands are 0.2, 0.2 and 0.1.
            lower[c] = (1.0f - c3) * high + c3 * lower[c];
            upper[c] = (1.0f - c8) * high + c8 * upper[c];
            out.dry[c] = d[c];
            out.low[c] = low;
            out.body[c] = body;
            out.high[0][c] = lower[c];
            out.high[1][c] = upper[c] - lower[c];
            out.high[2][c] = high - upper[c];
        }
        // A time constant of 0.25 ms is 12 samples at 48 kHz, which gives exp(-1/12), about 0.92.
        const auto fastCoef = (float) std::exp (-1.0 / (0.00025 * sampleRate));
        for (size_t i = 0; i < 3; ++i)
        {
            // Each band has one level for both channels, the louder of the two, taken before
            // smoothing.
            auto v = std::abs (out.high[i][0]);
            if (channels > 1)
                v = std::max (v, std::abs (out.high[i][1]));
            fast[i] = (1.0f - fastCoef) * v + fastCoef * fast[i];
            out.level[i] = v;
            out.bandFast[i] = fast[i];
        }
    }

private:
    std::array<juce::dsp::FIR::Filter<float>, 2> splitFir, bodyFir;
    std::array<juce::dsp::StateVariableTPTFilter<float>, 2> splitSvf, bodySvf;
    // Smoother states, one per channel. In a mono call the right one is left as it was.
    std::array<float, 2> lower {}, upper {};
    std::array<float, 3> fast {};
};

// In mono the right channel's outputs are not written, so only the channels in use are compared.
// The levels are shared between channels and are compared in both cases.
float largestDifference (const EngineBands& a, const EngineBands& b, size_t channels)
{
    float worst = 0.0f;
    for (size_t c = 0; c < channels; ++c)
    {
        worst = std::max ({ worst, std::abs (a.low[c] - b.low[c]), std::abs (a.body[c] - b.body[c]) });
        for (size_t i = 0; i < 3; ++i)
            worst = std::max (worst, std::abs (a.high[i][c] - b.high[i][c]));
    }
    for (size_t i = 0; i < 3; ++i)
        worst = std::max ({ worst, std::abs (a.level[i] - b.level[i]), std::abs (a.bandFast[i] - b.bandFast[i]) });
    return worst;
}
} // namespace

// The parameter chooses the path: true for the FIR, false for the state-variable filters.
class SharedSplit : public testing::TestWithParam<bool>
{
};

// Noise through cutoffs that move every chunk of 100 samples, longer than the history buffer wraps, in mono and in
// stereo, and with the 64-sample earlier copy that the FIR reads.
TEST_P (SharedSplit, NullsAgainstThePlainFilters)
{
    const auto fir = GetParam();
    LowpassKernelBank bank;
    bank.buildLowpassKernelBank (sampleRate);

    EngineBandSplit split;
    split.prepare (sampleRate);
    PlainSplit plain;

    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<std::array<float, 2>> input (6000);
    for (auto& frame : input)
        frame = { noise (random), noise (random) };

    float worst = 0.0f;
    for (size_t i = 0; i < input.size(); ++i)
    {
        if (i % 100 == 0 && i >= 300)
        {
            // From sample 300 on, the split moves up 40 Hz per chunk: step 3 gives 420 Hz, step 59
            // gives 2660 Hz.
            const auto step = i / 100; // a whole number of 40 Hz steps
            const auto splitHz = 300.0f + 40.0f * (float) step;
            const auto bodyHz = splitHz * 0.5f;
            const auto splitKernel = bank.getKernelForCutoff (0, splitHz);
            const auto bodyKernel = bank.getKernelForCutoff (1, bodyHz);
            split.setSplit (splitHz, splitKernel, fir);
            split.setBodyBand (bodyHz, bodyKernel);
            plain.set (splitHz, bodyHz, splitKernel, bodyKernel);
        }
        else if (i == 0)
        {
            // A null kernel must act as the plain 64-sample delay, which the reference has to be
            // given explicitly.
            split.setSplit (1000.0f, nullptr, fir);
            split.setBodyBand (1000.0f, nullptr);
            plain.set (1000.0f, 1000.0f,
                       new juce::dsp::FIR::Coefficients<float> (PlainSplit::delayKernel().data(), 129),
                       new juce::dsp::FIR::Coefficients<float> (PlainSplit::delayKernel().data(), 129));
        }
        const auto& d = input[i];
        // The last 64 frames have nothing ahead of them and repeat the final one. Both sides read
        // the same value, so the comparison still holds.
        const auto& a = input[std::min (i + 64, input.size() - 1)];
        EngineBands ours, theirs;
        // Mono and stereo chunks in turn: the right channel's filters wait through a mono stretch.
        const auto channels = i % 1400 < 700 ? 2u : 1u;
        split.process (a.data(), d.data(), (int) channels, ours);
        plain.process (a.data(), d.data(), fir, channels, theirs);
        worst = std::max (worst, largestDifference (ours, theirs, channels));
    }
    // Only the order of the additions differs: far below -100 dB of a full-scale input.
    EXPECT_LT (worst, 1e-5f);
}

namespace
{
// Test names may hold only letters, digits and underscores, hence no hyphen or space.
std::string splitName (const testing::TestParamInfo<bool>& test) { return test.param ? "Fir" : "StateVariable"; }
} // namespace

INSTANTIATE_TEST_SUITE_P (FirAndStateVariable, SharedSplit, testing::Values (true, false), splitName);

// No setSplit call comes first, so this also pins down that a newly prepared split runs its FIR
// path.
TEST (EngineBandSplit, BeforeAnyKernelTheFirLowBandIsThe64SampleDelayedInput)
{
    EngineBandSplit split;
    split.prepare (sampleRate);
    EngineBands bands;
    for (int i = 0; i < 200; ++i)
    {
        // A ramp makes each value tell its own position: at i = 100 the low band must be 36, and a
        // delay off by one sample would be off by exactly 1. The negated right channel reveals
        // swapped channels, and whole numbers this small are exact in a float.
        const float a[2] = { (float) i, -(float) i };
        const float d[2] = { 0.0f, 0.0f };
        split.process (a, d, 2, bands);
        const auto expected = i >= 64 ? (float) (i - 64) : 0.0f;
        ASSERT_EQ (bands.low[0], expected) << i;
        ASSERT_EQ (bands.low[1], -expected) << i;
        ASSERT_EQ (bands.body[0], expected) << i;
    }
}

/*
 * Feeds the same noise to side-by-side filters and to separate plain ones, and requires equal
 * output at every sample. BiquadLanes is tried in both its uses, one input through four different
 * filters and two inputs through the same filter. TptFilterPair is compared with two TptFilter
 * objects while its cutoff, resonance and channel count change. The filters keep state, so a
 * single deviation would also carry into later samples.
 */
#include "processing/dsp/BiquadLanes.h"
#include "processing/dsp/TptFilter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace korvel::dsp;

// The side-by-side filters must give, lane for lane, exactly what one filter of the plain kind gives: the
// framework's own biquad, and the one-channel state-variable filter.
namespace
{
float noiseSample (juce::Random& random) { return random.nextFloat() * 2.0f - 1.0f; }
} // namespace

TEST (FilterLanes, EveryBiquadLaneIsTheFrameworksBiquad)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    // Four different responses, so that lanes with mixed-up coefficients could not pass.
    const std::array sets { Coefficients::makeBandPass (48000.0, 72.0f, 0.55f),
                            Coefficients::makeBandPass (48000.0, 220.0f, 0.6f),
                            Coefficients::makeHighPass (48000.0, 1400.0f, 0.7f),
                            Coefficients::makeLowPass (48000.0, 5000.0f, 0.9f) };
    BiquadLanes shared, twoChannels;
    std::vector<juce::dsp::IIR::Filter<float>> plain, plainChannels;
    for (int lane = 0; lane < 4; ++lane)
    {
        shared.setCoefficients (lane, *sets[(size_t) lane]);
        plain.emplace_back (sets[(size_t) lane]);
    }
    // Lanes 0 and 1 both get the high-pass, as for the two channels of a stereo signal.
    for (int lane = 0; lane < 2; ++lane)
    {
        twoChannels.setCoefficients (lane, *sets[2]);
        plainChannels.emplace_back (sets[2]);
    }

    juce::Random random (3);
    for (int i = 0; i < 4000; ++i)
    {
        const float x = noiseSample (random), left = noiseSample (random), right = noiseSample (random);
        // One sample goes to all four lanes. The comparison is exact, with no tolerance, so a lane
        // must do the same arithmetic in the same order as the framework's filter.
        const auto lanes = shared.process (x);
        for (size_t lane = 0; lane < 4; ++lane)
            ASSERT_EQ (lanes[lane], plain[lane].processSample (x)) << "lane " << lane << ", sample " << i;
        const auto channels = twoChannels.process (left, right);
        ASSERT_EQ (channels[0], plainChannels[0].processSample (left)) << "sample " << i;
        ASSERT_EQ (channels[1], plainChannels[1].processSample (right)) << "sample " << i;
    }
}

TEST (FilterLanes, TheTptPairIsTwoPlainTptFilters)
{
    using Type = TptFilter::Type;
    for (auto type : { Type::lowpass, Type::bandpass, Type::highpass })
    {
        // New filters for each type, so no state passes from one type to the next.
        TptFilterPair pair;
        std::array<TptFilter, 2> plain;
        const juce::dsp::ProcessSpec spec { 44100.0, 64, 1 };
        pair.prepare (spec);
        pair.setType (type);
        for (auto& filter : plain)
        {
            filter.prepare (spec);
            filter.setType (type);
        }

        juce::Random random (5);
        for (int i = 0; i < 4000; ++i)
        {
            if (i % 500 == 0) // a moving cutoff and resonance recompute the coefficients on the way
            {
                // The cutoff climbs from 100 Hz to 14.1 kHz and the resonance from 0.5 to 1.375.
                // The change at sample 500 falls into a mono stretch, so the waiting right filter
                // has to take on new coefficients without losing its state.
                const auto hz = 100.0f + 4.0f * (float) i;
                const auto q = 0.5f + (float) i / 4000.0f;
                pair.setCutoffFrequency (hz);
                pair.setResonance (q);
                for (auto& filter : plain)
                {
                    filter.setCutoffFrequency (hz);
                    filter.setResonance (q);
                }
            }
            const float left = noiseSample (random), right = noiseSample (random);
            // Every third stretch is mono: the right filter waits, and the stereo after it must go on from there.
            if ((i / 300) % 3 == 1)
            {
                // Neither side advances its right filter here: plain[1] is not called, and the
                // pair must leave its right lane alone. The right input is drawn all the same, but
                // goes unused.
                ASSERT_EQ (pair.processLeftSample (LanePair::of (left, right)).left(), plain[0].processSample (0, left))
                    << "sample " << i;
                continue;
            }
            const auto both = pair.processSample (0, LanePair::of (left, right));
            ASSERT_EQ (both.left(), plain[0].processSample (0, left)) << "sample " << i;
            ASSERT_EQ (both.right(), plain[1].processSample (0, right)) << "sample " << i;
        }
    }
}

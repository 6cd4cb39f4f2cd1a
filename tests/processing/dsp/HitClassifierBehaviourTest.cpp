#include "processing/support/ProcessorHarness.h"

#include <gtest/gtest.h>

using testing_support::ProcessorHarness;

namespace
{
constexpr double fs = 48000.0;

float decaying (double hz, double decaySeconds, int i)
{
    return (float) (std::exp (-i / (fs * decaySeconds)) * std::sin (juce::MathConstants<double>::twoPi * hz * i / fs));
}

// Three drums as their close microphones hear them, and a hiss of cymbal or hi-hat above 6 kHz.
float kick (int i, juce::Random&) { return 0.8f * decaying (55.0, 0.08, i); }

float snare (int i, juce::Random& r)
{
    return 0.5f * decaying (200.0, 0.06, i) + 0.25f * decaying (330.0, 0.04, i)
           + 0.15f * (float) std::exp (-i / (fs * 0.05)) * (r.nextFloat() - 0.5f);
}

float tom (int i, juce::Random&) { return 0.6f * decaying (130.0, 0.2, i) + 0.3f * decaying (260.0, 0.15, i); }

struct Hiss
{
    juce::dsp::IIR::Filter<float> first, second;
    Hiss()
    {
        first.coefficients = juce::dsp::IIR::Coefficients<float>::makeHighPass (fs, 6000.0f);
        second.coefficients = first.coefficients;
    }
    float operator() (int i, juce::Random& r)
    {
        const float level = i < (int) (fs * 0.05) ? 2.0f : 0.0f;
        return second.processSample (first.processSample (level * (r.nextFloat() - 0.5f)));
    }
};

// Output level over the 60 ms after a hit, relative to the input there, in dB; the output is taken the latency
// later.
template <typename Source>
float gateResponseDb (float mode, bool mixing, Source&& source, bool newEngine = false)
{
    ProcessorHarness harness (fs, 256);
    // The gate and its classifier alone; the NEW engine's own onset detectors are its tests' concern.
    harness.processor.setMixingDebleedEnabled (newEngine);
    for (auto [id, value] : { std::pair { "Mode", mode },
                              { "Mixing", mixing ? 1.0f : 0.0f },
                              { "Threshold", -30.0f },
                              { "Reduction", -120.0f },
                              { "Debleed", 0.0f },
                              { "Tail", 100.0f } })
        harness.set (id, value);
    harness.prepare();

    const int onset = harness.samples (300.0);
    juce::AudioBuffer<float> signal (2, harness.samples (600.0));
    signal.clear();
    juce::Random random (17);
    // A microphone is never silent: a faint hiss, 60 dB down, runs under everything.
    for (int i = 0; i < signal.getNumSamples(); ++i)
    {
        const float x = 0.002f * (random.nextFloat() - 0.5f) + (i >= onset ? source (i - onset, random) : 0.0f);
        signal.setSample (0, i, x);
        signal.setSample (1, i, x);
    }
    const auto input = signal;
    harness.play (signal);

    const int latency = harness.processor.getLatencyInForce();
    const int window = harness.samples (60.0);
    const float in = input.getRMSLevel (0, onset, window);
    const float out = signal.getRMSLevel (0, onset + latency, window);
    return juce::Decibels::gainToDecibels (out / in, -200.0f);
}
} // namespace

TEST (HitClassifier, WithMixingEachDrumModeOpensOnItsOwnDrumAndStaysShutOnHiss)
{
    EXPECT_GT (gateResponseDb (1.0f, true, kick), -6.0f) << "Kick on a kick";
    EXPECT_GT (gateResponseDb (2.0f, true, snare), -6.0f) << "Snare on a snare";
    EXPECT_GT (gateResponseDb (3.0f, true, tom), -6.0f) << "Toms on a tom";

    for (float mode : { 1.0f, 2.0f, 3.0f })
        EXPECT_LT (gateResponseDb (mode, true, Hiss {}), -30.0f) << "mode " << mode << " on hiss";

    // Basic listens to level alone, and the hiss is loud.
    EXPECT_GT (gateResponseDb (0.0f, true, Hiss {}), -6.0f);
    EXPECT_GT (gateResponseDb (0.0f, false, Hiss {}), -6.0f);
}

namespace
{
// Three kicks and then a tom in Kick mode, all in one host block, learned from the start of the block, with the
// learned profile switched on or off.
juce::AudioBuffer<float> learnKicksThenPlayATom (bool profileOn, int spacing)
{
    ProcessorHarness harness (fs, 1 << 18);
    harness.processor.setTuningValue (TuningId::influence, 200.0f);
    harness.processor.setLearnOn (profileOn);
    for (auto [id, value] : { std::pair { "Mode", 1.0f },
                              { "Mixing", 0.0f },
                              { "Threshold", -30.0f },
                              { "Reduction", -120.0f },
                              { "Debleed", 0.0f },
                              { "Tail", 100.0f } })
        harness.set (id, value);
    harness.prepare();
    harness.processor.requestLearnStart();

    juce::AudioBuffer<float> signal (2, 5 * spacing);
    juce::Random random (5);
    for (int i = 0; i < signal.getNumSamples(); ++i)
    {
        const int hit = i / spacing, t = i % spacing;
        const float x = 0.002f * (random.nextFloat() - 0.5f)
                        + (hit >= 1 && hit <= 3 ? kick (t, random)
                           : hit == 4           ? tom (t, random)
                                                : 0.0f);
        signal.setSample (0, i, x);
        signal.setSample (1, i, x);
    }
    harness.play (signal);
    return signal;
}
} // namespace

TEST (HitClassifier, AProfileLearnedWithinABlockWeighsTheLaterHitsOfThatBlock)
{
    const int spacing = (int) (fs * 0.7);
    const auto withProfile = learnKicksThenPlayATom (true, spacing);
    const auto without = learnKicksThenPlayATom (false, spacing);

    // A profile needs three hits of 60 ms with 50 ms of cool-down between them; until then the switch does nothing.
    const int firstPossibleProfile = spacing + (int) (fs * (3 * 0.06 + 2 * 0.05));
    for (int i = 0; i < firstPossibleProfile; ++i)
        ASSERT_EQ (withProfile.getSample (0, i), without.getSample (0, i)) << "sample " << i;

    // The tom is unlike the kicks learned earlier in the block: its scores are lowered and less of it comes out.
    const int tomAt = 4 * spacing, window = (int) (fs * 0.06);
    EXPECT_LT (withProfile.getRMSLevel (0, tomAt, window), without.getRMSLevel (0, tomAt, window));
}

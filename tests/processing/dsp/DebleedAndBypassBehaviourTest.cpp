#include "processing/support/ProcessorHarness.h"

#include <gtest/gtest.h>

using testing_support::amplitudeAt;
using testing_support::ProcessorHarness;

namespace
{
constexpr float drumHz = 60.0f;   // the drum's body, far below the de-bleed cutoff
constexpr float washHz = 8000.0f; // a cymbal's wash, far above it
constexpr float drumLevel = 0.5f;
constexpr float washLevel = 0.1f;

// A hit of a low drum with a cymbal ringing over it from the same moment on, both held steady, through Basic with
// the LIVE engine and a gate held open by the drum.
juce::AudioBuffer<float> playHitWithWash (float debleedPercent)
{
    ProcessorHarness harness;
    for (auto [id, value] : { std::pair { "Mode", 0.0f },
                              { "Mixing", 0.0f },
                              { "Threshold", -20.0f },
                              { "Reduction", -120.0f },
                              { "Debleed", debleedPercent },
                              { "Hold", 20.0f } })
        harness.set (id, value);
    // A split at 750 Hz at full Debleed leaves an octave and more on both sides of it.
    harness.processor.setTuningValue (TuningId::cutHz, 1500.0f);
    harness.prepare();

    const int length = harness.samples (400.0);
    juce::AudioBuffer<float> signal (2, length);
    signal.clear();
    const int onset = harness.samples (100.0);
    testing_support::addSine (signal, drumHz, drumLevel, harness.sampleRate, onset, length);
    testing_support::addSine (signal, washHz, washLevel, harness.sampleRate, onset, length);
    harness.play (signal);
    return signal;
}
} // namespace

TEST (DebleedStage, AfterAHitTheHighBandFallsWhileTheLowBandStays)
{
    const double fs = 48000.0;
    const int lateFrom = (int) (fs * 0.3), lateTo = (int) (fs * 0.4);

    const auto full = playHitWithWash (100.0f);
    EXPECT_NEAR (amplitudeAt (full, 0, drumHz, fs, lateFrom, lateTo), drumLevel, drumLevel * 0.06);
    // 28 dB of depth at 100 %, and the extra cut on top; at least 20 dB shows.
    EXPECT_LT (amplitudeAt (full, 0, washHz, fs, lateFrom, lateTo), washLevel * 0.1);
    EXPECT_LT (amplitudeAt (full, 1, washHz, fs, lateFrom, lateTo), washLevel * 0.1);

    // At 0 % the stage passes the gated signal as it is.
    const auto none = playHitWithWash (0.0f);
    EXPECT_NEAR (amplitudeAt (none, 0, drumHz, fs, lateFrom, lateTo), drumLevel, drumLevel * 0.01);
    EXPECT_NEAR (amplitudeAt (none, 0, washHz, fs, lateFrom, lateTo), washLevel, washLevel * 0.01);
}

// Switched by the Bypass parameter, or by a caller that hands the bypassed blocks to processBlockBypassed.
TEST (Bypass, SwitchingRampsBetweenGatedAndDryWithoutAClick)
{
    for (const auto byBlock : { false, true })
    {
        SCOPED_TRACE (byBlock ? "bypassed blocks" : "the Bypass parameter");
        ProcessorHarness harness (48000.0, 128);
        for (auto [id, value] : { std::pair { "Mode", 0.0f },
                                  { "Mixing", 0.0f },
                                  { "Threshold", -20.0f },
                                  { "Reduction", -40.0f },
                                  { "Tail", 5.0f } })
            harness.set (id, value);
        harness.prepare();

        // A tone under the threshold: the gate rests on its floor, 40 dB down, until bypass lets it through.
        const int length = 600 * 128;
        juce::AudioBuffer<float> signal (2, length);
        signal.clear();
        testing_support::addSine (signal, 1000.0f, 0.05f, harness.sampleRate, 0, length);
        const auto input = signal;
        const int on = 200 * 128, off = 400 * 128;
        harness.play (
            signal,
            [&] (int start)
            {
                if (start == on && !byBlock)
                    harness.set ("Bypass", 1.0f);
                if (start == off && !byBlock)
                    harness.set ("Bypass", 0.0f);
            },
            [&] (int start) { return byBlock && start >= on && start < off; });

        EXPECT_LT (signal.getMagnitude (0, on - 1000, 1000), 0.0006f);
        const int ramp = harness.samples (10.0);
        for (int i = on + ramp; i < off; ++i)
            ASSERT_EQ (signal.getSample (0, i), input.getSample (0, i)) << i;

        // The largest step between neighbouring samples stays that of the tone itself plus the ramp's share.
        const float toneSlope = 0.05f * juce::MathConstants<float>::twoPi * 1000.0f / 48000.0f;
        float largestStep = 0.0f;
        for (int i = on - 100; i < off + 2 * ramp; ++i)
            largestStep = std::max (largestStep, std::abs (signal.getSample (0, i) - signal.getSample (0, i - 1)));
        EXPECT_LT (largestStep, toneSlope * 1.1f);
        // Back on the floor once the gate has settled again.
        EXPECT_LT (signal.getMagnitude (0, off + harness.samples (100.0), 1000), 0.0006f);
    }
}

TEST (Bypass, OnceSettledTheOutputIsTheInputDelayedByTheLatencyTimesTheGains)
{
    ProcessorHarness harness (48000.0, 512);
    harness.set ("Mixing", 1.0f);
    harness.set ("Bypass", 1.0f);
    harness.set ("In", 6.0f);
    harness.set ("Out", -12.0f);
    harness.prepare();
    auto signal = testing_support::steps (2, { { 4000, 0.0f } });
    for (int i = 0; i < signal.getNumSamples(); ++i)
        signal.setSample (0, i, (float) std::sin (i * 0.01));
    const auto input = signal;
    harness.play (signal);

    const float gain = juce::Decibels::decibelsToGain (6.0f) * juce::Decibels::decibelsToGain (-12.0f);
    for (int i = 576; i < signal.getNumSamples(); i += 7)
        ASSERT_NEAR (signal.getSample (0, i), input.getSample (0, i - 576) * gain, 1e-6f) << i;
    EXPECT_EQ (signal.getMagnitude (0, 0, 576), 0.0f);
}

TEST (GateInput, ANonFiniteSampleIsReadAsSilence)
{
    const auto play = [] (bool mixing, float mode, float badSample)
    {
        ProcessorHarness harness;
        harness.set ("Mixing", mixing ? 1.0f : 0.0f);
        harness.set ("Mode", mode);
        harness.prepare();
        juce::AudioBuffer<float> signal (2, harness.samples (300.0));
        signal.clear();
        testing_support::addSine (signal, 100.0f, 0.5f, harness.sampleRate, 0, signal.getNumSamples());
        signal.setSample (0, 1000, badSample);
        signal.setSample (1, 1000, badSample);
        harness.play (signal);
        return signal;
    };
    for (bool mixing : { false, true })
        for (float mode : { 0.0f, 1.0f, 2.0f, 3.0f })
        {
            const auto silent = play (mixing, mode, 0.0f);
            for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
            {
                const auto output = play (mixing, mode, bad);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < output.getNumSamples(); ++i)
                        ASSERT_EQ (output.getSample (c, i), silent.getSample (c, i))
                            << "mode " << mode << (mixing ? " MIXING" : " LIVE") << ", sample " << i;
            }
        }
}

TEST (GateInput, ANonFiniteSampleDuringTheHostsBypassDoesNotReachTheGateAfterIt)
{
    ProcessorHarness harness;
    harness.set ("Mixing", 1.0f);
    harness.set ("Debleed", 50.0f);
    harness.prepare();
    juce::MidiBuffer midi;

    // The host bypasses a block whose last sample is bad, then processes again: the processed path reads that
    // sample from the shared delay line the lookahead later.
    juce::AudioBuffer<float> bypassed (2, 256);
    bypassed.clear();
    for (int c = 0; c < 2; ++c)
        bypassed.setSample (c, 255, std::numeric_limits<float>::quiet_NaN());
    harness.processor.processBlockBypassed (bypassed, midi);

    juce::AudioBuffer<float> signal (2, harness.samples (300.0));
    signal.clear();
    testing_support::addSine (signal, 100.0f, 0.5f, harness.sampleRate, 0, signal.getNumSamples());
    harness.play (signal);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < signal.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (signal.getSample (c, i))) << "channel " << c << ", sample " << i;
}

TEST (GateInput, StaysStableFromEightTo192Kilohertz)
{
    for (double rate : { 8000.0, 22050.0, 32000.0, 192000.0 })
        for (float mode : { 0.0f, 1.0f, 2.0f, 3.0f })
        {
            ProcessorHarness harness (rate, 256);
            harness.set ("Mode", mode);
            harness.set ("ScLpfFreq", 20000.0f);
            harness.set ("Debleed", 100.0f);
            harness.processor.setTuningValue (TuningId::cutHz, 6000.0f);
            harness.prepare();
            juce::AudioBuffer<float> signal (2, (int) rate / 2);
            juce::Random random (3);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < signal.getNumSamples(); ++i)
                    signal.setSample (c, i, (random.nextFloat() - 0.5f) * (i % 4800 < 480 ? 1.0f : 0.02f));
            harness.play (signal);
            const auto range = signal.findMinMax (0, 0, signal.getNumSamples());
            EXPECT_TRUE (std::isfinite (range.getStart()) && std::isfinite (range.getEnd())) << rate << " Hz";
            EXPECT_LT (std::max (-range.getStart(), range.getEnd()), 4.0f) << rate << " Hz, mode " << mode;
        }
}

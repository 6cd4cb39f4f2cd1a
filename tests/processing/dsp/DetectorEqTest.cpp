/*
 * Drives DetectorEq with sines and noise and checks its levels, its stability and when it
 * recomputes its coefficients. The settings come from getDetectorEqSettings, built from a mode, an
 * engine flag (true for MIXING, false for LIVE) and an AdvancedTuning. An EQ has to be prepared
 * first, then updated with those settings, and only then run over a block, which it filters in
 * place. Filter state carries over from one block to the next until reset clears it.
 */
#include "processing/dsp/DetectorEq.h"

#include "processing/parameters/AdvancedTuning.h"

#include <gtest/gtest.h>

// Once the filter inlines into this file, GCC follows juce::AudioBuffer's own allocation and warns that the
// framework's malloc might return null; that is the framework's code, not ours.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wnull-dereference"
#endif

using namespace korvel::dsp;

namespace
{
// Steady-state level in dB of a sine after the EQ, relative to its input level.
float sineGainDb (DetectorEq& eq, double fs, float hz)
{
    // Half a second at the given rate, handed over in one block: 24000 samples at 48 kHz.
    juce::AudioBuffer<float> buffer (2, (int) fs / 2);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, i, std::sin (juce::MathConstants<float>::twoPi * hz * (float) i / (float) fs));
    // One EQ may be measured several times with different settings, so the state left by the last
    // sine is cleared first.
    eq.reset();
    eq.process (juce::dsp::AudioBlock<float> (buffer));
    // Only the second half is measured, once the filters' onset has died away. A unit sine has an
    // RMS of 1/sqrt(2), so the factor sqrt(2) below makes an unchanged sine read 0 dB.
    const int tail = buffer.getNumSamples() / 2;
    return juce::Decibels::gainToDecibels (buffer.getRMSLevel (0, tail, tail) * std::sqrt (2.0f));
}

DetectorEq preparedEq (double fs)
{
    DetectorEq eq;
    // The block limit has to cover the longest buffer passed in one call, which is the one second
    // of noise at 32 kHz: 32000 samples.
    eq.prepare ({ fs, 32768, 2 });
    return eq;
}
} // namespace

TEST (DetectorEq, BasicIsFlatInsideItsBandAndOutOfRangeModesPlayAsBasic)
{
    AdvancedTuning tuning;
    const auto basic = getDetectorEqSettings (GateMode::basic, true, tuning);
    EXPECT_EQ (basic.highPassHz, 20.0f);
    EXPECT_EQ (basic.lowPassHz, 8000.0f);
    for (float dB : { basic.band1Db, basic.band2Db, basic.band3Db, basic.band4Db })
        EXPECT_EQ (dB, 0.0f);
    // Index 7 names no mode. Reading back Basic's 8000 Hz low-pass shows that it falls back
    // instead of picking arbitrary settings.
    EXPECT_EQ (getDetectorEqSettings (gateModeFromIndex (7), true, tuning).lowPassHz, 8000.0f);

    auto eq = preparedEq (48000.0);
    eq.update (basic, 0, 48000.0, true);
    EXPECT_NEAR (sineGainDb (eq, 48000.0, 1000.0f), 0.0f, 0.1f);
}

// Both updates take the same settings, so the flag passed to update is the only difference between
// the two readings. The sine at 16 kHz lies an octave above the 8 kHz low-pass, where the
// steepness of the slope shows clearly.
TEST (DetectorEq, TheEngineSetsTheSlopeOfTheOuterFilters)
{
    AdvancedTuning tuning;
    const auto basic = getDetectorEqSettings (GateMode::basic, true, tuning);
    auto eq = preparedEq (48000.0);

    eq.update (basic, 0, 48000.0, false);
    const float liveDb = sineGainDb (eq, 48000.0, 16000.0f);
    eq.update (basic, 0, 48000.0, true);
    const float mixingDb = sineGainDb (eq, 48000.0, 16000.0f);

    EXPECT_LT (liveDb, -10.0f);
    // Twice the slope means twice the decibels: if LIVE reads -15 dB, MIXING has to read -30 dB.
    EXPECT_NEAR (mixingDb, 2.0f * liveDb, 0.2f);
}

// The value update returns tells whether it recomputed the coefficients. The first call has
// nothing to compare with and must compute; an identical second call must not.
TEST (DetectorEq, SmallMovesOfAKnobRecomputeNothing)
{
    AdvancedTuning tuning;
    tuning.set (TuningId::kickBdDb, 6.0f);
    auto eq = preparedEq (48000.0);
    EXPECT_TRUE (eq.update (getDetectorEqSettings (GateMode::kick, true, tuning), 1, 48000.0, true));
    EXPECT_FALSE (eq.update (getDetectorEqSettings (GateMode::kick, true, tuning), 1, 48000.0, true));

    // A move of 0.005 dB is too small to count. The next value, 6.02, is 0.02 dB from the 6.0
    // computed last and does count, so slow drift cannot go unnoticed for long.
    tuning.set (TuningId::kickBdDb, 6.005f);
    EXPECT_FALSE (eq.update (getDetectorEqSettings (GateMode::kick, true, tuning), 1, 48000.0, true));
    tuning.set (TuningId::kickBdDb, 6.02f);
    EXPECT_TRUE (eq.update (getDetectorEqSettings (GateMode::kick, true, tuning), 1, 48000.0, true));
    // The tuning is unchanged here; changing the engine alone must force new coefficients.
    EXPECT_TRUE (eq.update (getDetectorEqSettings (GateMode::kick, false, tuning), 1, 48000.0, false));
}

// At 8 kHz the highest frequency that exists is 4 kHz, below the 8 kHz low-pass that Basic asks
// for. The settings are passed on unadjusted, so the EQ itself has to cope with corners it cannot
// reach.
TEST (DetectorEq, StaysStableAtLowSampleRates)
{
    AdvancedTuning tuning;
    for (double fs : { 8000.0, 16000.0, 32000.0 })
        for (auto mode : { GateMode::basic, GateMode::kick, GateMode::snare, GateMode::toms })
        {
            auto eq = preparedEq (fs);
            eq.update (getDetectorEqSettings (mode, true, tuning), (int) mode, fs, true);
            juce::AudioBuffer<float> noise (2, (int) fs);
            juce::Random random (7);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < noise.getNumSamples(); ++i)
                    noise.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
            eq.process (juce::dsp::AudioBlock<float> (noise));
            const auto range = noise.findMinMax (0, 0, noise.getNumSamples());
            // A limit of 20 is 26 dB above full scale: room for the boosts of a mode, yet far
            // below what a diverging filter reaches within a second.
            EXPECT_LT (std::max (-range.getStart(), range.getEnd()), 20.0f) << fs << " Hz, mode " << (int) mode;
        }
}

// Both channels of a stereo signal run side by side; each must come out bit for bit as it would alone, in both
// engines (LIVE bypasses two sections) and across blocks, where the decayed state is flushed.
TEST (DetectorEq, StereoRunsEachChannelExactlyAsMonoDoes)
{
    AdvancedTuning tuning;
    for (bool mixing : { true, false })
    {
        const auto settings = getDetectorEqSettings (GateMode::snare, mixing, tuning);
        auto stereo = preparedEq (48000.0);
        // Each mono EQ keeps the state of one channel. All three EQs live outside the block loop,
        // so a difference in carried state shows up in a later block.
        std::array<DetectorEq, 2> mono { preparedEq (48000.0), preparedEq (48000.0) };
        stereo.update (settings, 2, 48000.0, mixing);
        for (auto& eq : mono)
            eq.update (settings, 2, 48000.0, mixing);

        juce::Random random (11);
        for (int block = 0; block < 6; ++block)
        {
            // Blocks of 97 samples, an odd length. Three blocks of noise fill the state, then
            // three of silence let it decay.
            juce::AudioBuffer<float> both (2, 97);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < both.getNumSamples(); ++i)
                    both.setSample (c, i, block < 3 ? random.nextFloat() * 2.0f - 1.0f : 0.0f);
            juce::AudioBuffer<float> left (1, 97), right (1, 97);
            // The copies must be taken before the stereo EQ runs, because it overwrites its input.
            left.copyFrom (0, 0, both, 0, 0, 97);
            right.copyFrom (0, 0, both, 1, 0, 97);

            stereo.process (juce::dsp::AudioBlock<float> (both));
            mono[0].process (juce::dsp::AudioBlock<float> (left));
            mono[1].process (juce::dsp::AudioBlock<float> (right));
            for (int i = 0; i < both.getNumSamples(); ++i)
            {
                ASSERT_EQ (both.getSample (0, i), left.getSample (0, i)) << "block " << block << ", sample " << i;
                ASSERT_EQ (both.getSample (1, i), right.getSample (0, i)) << "block " << block << ", sample " << i;
            }
        }
    }
}

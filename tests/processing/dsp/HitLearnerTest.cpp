/*
 * Feeds a HitLearner scripted drum hits one sample at a time and checks when learning ends, when
 * the profile becomes valid and how it scores later hits. A command takes two steps, request and
 * then takeCommand with the current mode, before captureSample advances the capture. Hits repeat
 * at a fixed spacing, so counts and durations follow from sample numbers at 48 kHz. RunningStat is
 * tested by itself at the end.
 */
#include "processing/dsp/HitLearner.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvel::dsp;

namespace
{
constexpr double fs = 48000.0;
constexpr int kick = 1;
constexpr int snare = 2;

const LearnLevels levels { 0.4f, 0.16f };

// A kick-like hit: mostly low band, a dark centre.
LearnSample kickSample (bool hitting)
{
    LearnSample s;
    s.mode = kick;
    s.score = hitting ? 0.9f : 0.1f;
    s.thrOpen = 0.5f;
    s.mono = hitting ? 0.6f : 0.0f;
    s.fastEnvelope = s.mono;
    s.aboveThreshold = hitting;
    s.low = hitting ? 0.8f : 0.0f;
    s.middle = hitting ? 0.1f : 0.0f;
    s.high = hitting ? 0.05f : 0.0f;
    // Centroid, transient and decay are the same between hits as in them, so their means stay at
    // these values wherever a window ends.
    s.centroid = 120.0f;
    s.transient = 0.3f;
    s.decaySmooth = 0.2f;
    return s;
}

// Plays `hits` hits of `length` samples, one every `spacing` samples; returns how often the window was told.
int play (HitLearner& learner, int hits, int spacing, int length = 200, LearnSample (*sample) (bool) = kickSample)
{
    int notifications = 0;
    for (int n = 0; n < hits * spacing; ++n)
        notifications += learner.captureSample (sample (n % spacing < length), levels, fs) ? 1 : 0;
    return notifications;
}

// The spacing of 6000 samples (125 ms) must exceed the 60 ms hit window plus the 50 ms cool-down,
// 5280 samples together, or hits would no longer be counted one by one.
void learnKickHits (HitLearner& learner, int hits)
{
    learner.request (LearnCommand::start);
    learner.takeCommand (kick, fs);
    play (learner, hits, 6000);
}
} // namespace

TEST (HitLearner, AStartInBasicOnlyClearsTheCaptureAndKeepsTheProfile)
{
    HitLearner learner;
    learnKickHits (learner, 4);
    ASSERT_TRUE (learner.profile().valid);
    // Four hits leave learning still running, so it is this start in mode 0 that ends it.
    learner.request (LearnCommand::start);
    learner.takeCommand (0, fs);
    EXPECT_FALSE (learner.getStatus().learning);
    EXPECT_TRUE (learner.profile().valid);
    EXPECT_EQ (learner.getStatus().hits, 4);
}

TEST (HitLearner, TheProfileBecomesValidAtTheThirdHit)
{
    HitLearner learner;
    learnKickHits (learner, 2);
    EXPECT_FALSE (learner.profile().valid);
    EXPECT_EQ (learner.getStatus().hits, 2);
    // Two hits read a fixed 20 here; the spread formula that holds at three hits would give about
    // 41 with the spreads at their floors.
    EXPECT_FLOAT_EQ (learner.getStatus().confidence, 20.0f);
    EXPECT_EQ (learner.scoreHitAgainstProfile (kick, {}), 1.0f);

    play (learner, 1, 6000);
    EXPECT_TRUE (learner.profile().valid);
    EXPECT_TRUE (learner.getStatus().learning);
    EXPECT_EQ (learner.getStatus().mode, kick);
}

TEST (HitLearner, ASecondHitInsideTheHitWindowIsNotCountedApart)
{
    HitLearner learner;
    learner.request (LearnCommand::start);
    learner.takeCommand (kick, fs);
    // Two 5 ms hits 30 ms apart, then silence well past the window and the cooldown.
    for (int n = 0; n < 9600; ++n)
        learner.captureSample (kickSample (n < 240 || (n >= 1440 && n < 1680)), levels, fs);
    // The second hit begins at sample 1440, inside the 2880 samples of the window that the first
    // one opened, so it joins that hit.
    EXPECT_EQ (learner.getStatus().hits, 1);
}

TEST (HitLearner, LearningEndsAfterTenHitsOrTenSecondsOrOnAModeChange)
{
    HitLearner ten;
    learnKickHits (ten, 12);
    EXPECT_FALSE (ten.getStatus().learning);
    EXPECT_EQ (ten.getStatus().hits, 10);

    HitLearner silent;
    silent.request (LearnCommand::start);
    silent.takeCommand (kick, fs);
    // A length of 0 makes every sample silent. This run stops one sample short of 480000, which is
    // ten seconds, so the single sample played next must be the one that ends learning.
    play (silent, 1, 480000 - 1, 0);
    EXPECT_TRUE (silent.getStatus().learning);
    play (silent, 1, 1, 0);
    EXPECT_FALSE (silent.getStatus().learning);
    EXPECT_NEAR (silent.getStatus().elapsed, 10.0f, 0.05f); // a float sum of 480000 steps drifts a little

    HitLearner switched;
    switched.request (LearnCommand::start);
    switched.takeCommand (kick, fs);
    auto other = kickSample (true);
    other.mode = snare;
    // One sample of another mode is enough to end learning, and the true result reports the
    // change.
    EXPECT_TRUE (switched.captureSample (other, levels, fs));
    EXPECT_FALSE (switched.getStatus().learning);
}

// Three identical hits: every mean is exact, every spread sits at its floor. The same hit scores 1, a hit that is
// all top end and bright scores nothing in any term.
TEST (HitLearner, ALearnedProfileRejectsAnUnlikeHit)
{
    HitLearner learner;
    learnKickHits (learner, 3);
    ASSERT_TRUE (learner.profileApplies (kick));
    EXPECT_FALSE (learner.profileApplies (snare));

    const auto peaks = 0.8f + 0.1f + 0.05f + 1e-9f;
    // Low and middle enter as shares of the three band peaks, 0.8 / 0.95 = 0.84 and 0.1 / 0.95 =
    // 0.11; the last feature is the ratio of high to middle, 0.5.
    const HitFeatures same { 0.8f / peaks, 0.1f / peaks, 120.0f, 0.3f, 0.2f, 0.05f / (0.1f + 1e-9f) };
    EXPECT_NEAR (learner.scoreHitAgainstProfile (kick, same), 1.0f, 1e-4f); // the window sums round a little

    const HitFeatures cymbal { 0.05f, 0.15f, 2500.0f, 0.9f, 0.9f, 4.0f };
    EXPECT_EQ (learner.scoreHitAgainstProfile (kick, cymbal), 0.0f);
    EXPECT_EQ (learner.scoreHitAgainstProfile (snare, cymbal), 1.0f);
}

TEST (HitLearner, ConfidenceOfAlikeHitsWeighsTheirSpreadsAndTheirNumber)
{
    HitLearner learner;
    learnKickHits (learner, 3);
    // Spreads at their floors: centre 160 Hz, transient 0.1, decay 0.1; three hits of ten.
    const auto spreads = (650.0f - 160.0f) / 510.0f + (0.35f - 0.1f) / 0.27f + (0.3f - 0.1f) / 0.24f;
    EXPECT_NEAR (learner.getStatus().confidence, 100.0f * (0.3f * spreads / 3.0f + 0.7f * 0.3f), 1e-3f);
}

TEST (HitLearner, ClearForgetsTheProfileAndStopKeepsIt)
{
    HitLearner learner;
    learnKickHits (learner, 3);
    learner.request (LearnCommand::stop);
    learner.takeCommand (kick, fs);
    EXPECT_FALSE (learner.getStatus().learning);
    EXPECT_TRUE (learner.getStatus().hasProfile);

    learner.request (LearnCommand::clear);
    learner.takeCommand (kick, fs);
    EXPECT_FALSE (learner.getStatus().hasProfile);
    EXPECT_EQ (learner.getStatus().confidence, 0.0f);
    EXPECT_EQ (learner.scoreHitAgainstProfile (kick, {}), 1.0f);
}

TEST (RunningStat, SpreadIsTheSampleDeviationAboveItsFloor)
{
    RunningStat stat;
    EXPECT_EQ (stat.getStdDev (0.5f), 0.5f);
    // The mean is 40 / 8 = 5 and the squared deviations sum to 32; dividing by 7 rather than 8
    // gives a spread of about 2.14, which a floor of 10 then overrides.
    for (const auto x : { 2.0f, 4.0f, 4.0f, 4.0f, 5.0f, 5.0f, 7.0f, 9.0f })
        stat.add (x);
    EXPECT_DOUBLE_EQ (stat.mean, 5.0);
    EXPECT_FLOAT_EQ (stat.getStdDev (0.0f), (float) std::sqrt (32.0 / 7.0));
    EXPECT_EQ (stat.getStdDev (10.0f), 10.0f);
}

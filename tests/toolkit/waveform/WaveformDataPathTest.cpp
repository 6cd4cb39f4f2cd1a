#include "toolkit/waveform/WaveformDataPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr double tickMs = 31.25; // 1500 samples at 48 kHz, exact in binary
constexpr int samplesPerTick = 1500;
constexpr int minBacklog = 3600;     // 75 ms
constexpr int dropoutRepeats = 1920; // 40 ms
constexpr int columns = 297;         // a 304-pixel display
constexpr std::uint8_t inputOnly = WaveformRecord::inputPresent;
constexpr std::uint8_t inputAndDetector = WaveformRecord::inputPresent | WaveformRecord::detectorPresent;

// The data path as the display drives it, with the clock in the test's hand and the audio thread played by push.
class WaveformDataPathTest : public testing::Test
{
protected:
    WaveformDataPathTest()
    {
        inputs.sampleRate = rate;
        inputs.graphMode = 1;
        inputs.columnCount = columns;
        inputs.windowSamples = WaveformDataPath::windowLengthSamples (5000.0f, rate);
        inputs.modeIndex = 1;
        inputs.thresholdDb = -20.0f;
        inputs.showing = true;
        inputs.viewerCount = 1;
        inputs.viewerRequested = true;
    }

    void push (int count, float input = 0.5f, std::uint8_t flags = inputOnly, float detector = 0.25f)
    {
        std::vector<WaveformRecord> block ((size_t) count, WaveformRecord { input, detector, flags });
        ring.pushBlock (block.data(), count);
    }

    WaveformTickOutcome tick (double afterMs = tickMs)
    {
        inputs.nowMs += afterMs;
        return path.tick (inputs);
    }

    // Starts a steady stream: the first tick sees an empty ring, then the backlog is filled and taken up.
    void startStream (float input = 0.5f, std::uint8_t flags = inputOnly)
    {
        tick (0.0);
        push (minBacklog, input, flags);
        tick();
        ASSERT_TRUE (path.hasStarted());
    }

    WaveformRing ring;
    WaveformDataPath path { ring };
    WaveformTickInputs inputs;
};

TEST_F (WaveformDataPathTest, WaitsForSeventyFiveMillisecondsOfAudioBeforeItStarts)
{
    push (minBacklog - 1);
    tick (0.0);
    tick();
    EXPECT_FALSE (path.hasStarted());
    EXPECT_EQ (ring.available(), minBacklog - 1);
    EXPECT_EQ (path.getHistory().getInputValidCount(), 0);

    push (1);
    tick();
    EXPECT_TRUE (path.hasStarted());
    EXPECT_EQ (ring.available(), minBacklog - samplesPerTick);
    EXPECT_EQ (path.getHistory().getInputValidCount(), samplesPerTick);
}

TEST_F (WaveformDataPathTest, ABacklogOfThreeHundredMillisecondsIsCutToTheNewestSeventyFive)
{
    tick (0.0);
    push (minBacklog * 4, 0.1f);
    tick();

    // The newest 75 ms survive the cut and one tick's worth of them is drawn.
    EXPECT_EQ (ring.available(), minBacklog - samplesPerTick);
    EXPECT_EQ (path.getHistory().getInputValidCount(), samplesPerTick);
}

TEST_F (WaveformDataPathTest, ABacklogUnderTwoHundredMillisecondsIsKept)
{
    startStream();
    push (7000); // 9100 waiting: under 200 ms
    const auto before = ring.available();
    tick();
    EXPECT_EQ (ring.available(), before - samplesPerTick);
}

TEST_F (WaveformDataPathTest, AfterAStallItTakesAtMostFiftyMillisecondsOfAudio)
{
    startStream();
    push (7000);
    const auto before = ring.available();
    const auto activityBefore = path.getInputActivity();
    tick (1000.0);

    EXPECT_EQ (ring.available(), before - 2400);
    // The fades move by the whole quarter-second cap, far more than a 50 ms step would.
    const auto expectedRise = (1.0f - activityBefore) * (1.0f - std::exp (-0.25f / 0.06f));
    EXPECT_NEAR (path.getInputActivity() - activityBefore, expectedRise, 1.0e-4f);
}

TEST_F (WaveformDataPathTest, ADropoutRepeatsTheLastRecordForFortyMillisecondsThenLeavesAGap)
{
    startStream (0.5f);
    tick();
    tick(); // takes the last 600 records and bridges the remaining 900
    tick();
    tick();

    const auto& history = path.getHistory();
    EXPECT_EQ (history.getInputValidCount(), minBacklog + dropoutRepeats);
    EXPECT_EQ (history.getHistoryWritePos(), 5 * samplesPerTick); // the clock's pace, data or not

    // The gap shows in the newest columns, the bridged level before it.
    const auto& series = history.getInputSeries();
    EXPECT_TRUE (std::isnan (series.back()));
    EXPECT_NEAR (*std::max_element (series.begin(), series.end(),
                                    [] (float a, float b) { return std::isnan (a) || (!std::isnan (b) && a < b); }),
                 20.0f * std::log10 (0.5f), 1.0e-3f);
}

TEST_F (WaveformDataPathTest, TheInputFadeFallsOnlyOnceNoInputIsLeftInTheHistory)
{
    startStream();

    // Quarter-second ticks take 2400 samples each: 600 of them overwrite the whole history with the gap.
    auto ticks = 0;
    while (path.getHistory().getInputValidCount() > 0 && ticks < 1000)
    {
        tick (250.0);
        ++ticks;
        if (ticks > 1 && path.getHistory().getInputValidCount() > 0)
        {
            ASSERT_GT (path.getInputActivity(), 0.99f) << ticks;
        }
    }

    ASSERT_EQ (path.getHistory().getInputValidCount(), 0);
    tick (250.0);
    tick (250.0);
    EXPECT_LT (path.getInputActivity(), 0.01f);

    // With nothing left to show the display rests at the idle rate.
    for (int i = 0; i < 10; ++i)
        tick (50.0);
    EXPECT_EQ (path.getTicksPerSecond(), WaveformDataPath::idleTicksPerSecond);
}

TEST_F (WaveformDataPathTest, TheDetectorFadesOutInBasicModeAndUnderBypass)
{
    for (const auto basic : { true, false })
    {
        SCOPED_TRACE (basic ? "Basic" : "Bypass");
        WaveformRing freshRing;
        WaveformDataPath freshPath { freshRing };
        inputs.modeIndex = 1;
        inputs.bypassed = false;
        inputs.nowMs = 0.0;

        freshPath.tick (inputs);
        std::vector<WaveformRecord> block ((size_t) minBacklog * 2, WaveformRecord { 0.5f, 0.3f, inputAndDetector });
        freshRing.pushBlock (block.data(), (int) block.size());

        for (int i = 0; i < 8; ++i)
        {
            inputs.nowMs += tickMs;
            freshPath.tick (inputs);
        }
        const auto shown = freshPath.getDetectorActivity();
        ASSERT_GT (shown, 0.9f);

        if (basic)
            inputs.modeIndex = 0;
        else
            inputs.bypassed = true;

        inputs.nowMs += tickMs;
        freshPath.tick (inputs);
        EXPECT_NEAR (freshPath.getDetectorActivity(), shown * std::exp (-0.03125f / 0.084f), 1.0e-4f);
    }
}

TEST_F (WaveformDataPathTest, AShorterWindowIsLaidOutFromTheHistoryAndALongerOneShowsTheOlderAudioAgain)
{
    startStream (1.0f);
    for (int i = 0; i < 30; ++i) // loud for about a second
    {
        push (samplesPerTick, 1.0f);
        tick();
    }
    for (int i = 0; i < 40; ++i) // then quiet at -40 dB
    {
        push (samplesPerTick, 0.01f);
        tick();
    }

    const auto loudest = [this]
    {
        auto top = -100.0f;
        for (auto v : path.getHistory().getInputSeries())
            if (std::isfinite (v))
                top = std::max (top, v);
        return top;
    };
    ASSERT_NEAR (loudest(), 0.0f, 1.0e-3f);

    inputs.windowSamples = WaveformDataPath::windowLengthSamples (100.0f, rate);
    tick (0.001);
    EXPECT_NEAR (loudest(), -40.0f, 1.0e-3f);
    EXPECT_EQ (path.getHistory().getBuiltWindow(), 4800);

    inputs.windowSamples = WaveformDataPath::windowLengthSamples (5000.0f, rate);
    tick (0.001);
    EXPECT_NEAR (loudest(), 0.0f, 1.0e-3f);
}

struct WindowCase
{
    float graphSpdMs;
    double sampleRate;
    int samples;
};

class WindowLength : public testing::TestWithParam<WindowCase>
{
};

TEST_P (WindowLength, FollowsGraphSpeedWithinTheHistory)
{
    EXPECT_EQ (WaveformDataPath::windowLengthSamples (GetParam().graphSpdMs, GetParam().sampleRate),
               GetParam().samples);
}

std::string windowName (const testing::TestParamInfo<WindowCase>& test)
{
    const auto speed = std::to_string ((int) test.param.graphSpdMs) + "ms";
    if (test.param.sampleRate <= 0.0)
        return speed + "Unprepared";
    return speed + "At" + std::to_string ((int) test.param.sampleRate) + "Hz";
}

INSTANTIATE_TEST_SUITE_P (Rates, WindowLength,
                          testing::Values (WindowCase { 5000.0f, 48000.0, 240000 },
                                           WindowCase { 100.0f, 44100.0, 4410 },
                                           WindowCase { 30000.0f, 48000.0, 1440000 },
                                           WindowCase { 30000.0f, 96000.0, 1440000 }, // 15 s, not 30
                                           WindowCase { 50.0f, 48000.0, 4800 },       // GRAPH SPD starts at 100 ms
                                           WindowCase { 5000.0f, 0.0, 5 }),           // unprepared: 1 Hz
                          windowName);

TEST_F (WaveformDataPathTest, AnIdleDisplayTicksTwentyTimesASecondAndRepaintsEveryFourthTick)
{
    tick (0.0);
    for (int i = 0; i < 20; ++i) // let the first repaints and the fades settle
        tick (50.0);
    ASSERT_EQ (path.getTicksPerSecond(), WaveformDataPath::idleTicksPerSecond);

    auto repaints = 0;
    for (int i = 0; i < 40; ++i)
        repaints += tick (50.0).repaint ? 1 : 0;

    EXPECT_EQ (repaints, 10);
}

TEST_F (WaveformDataPathTest, RepaintsAtMostOncePerFrameWhenTickedFasterThanTheFrameRate)
{
    inputs.graphMode = 2;
    startStream();

    // A 120 Hz screen's vertical blank while audio flows at 60 frames a second.
    auto repaints = 0;
    for (int i = 0; i < 240; ++i)
    {
        push (400);
        repaints += tick (1000.0 / 120.0).repaint ? 1 : 0;
    }

    EXPECT_GE (repaints, 118);
    EXPECT_LE (repaints, 121);
}

TEST_F (WaveformDataPathTest, AsksForTheVerticalBlankOnlyWhileDataMovesInGraphModeTwo)
{
    inputs.graphMode = 2;
    const auto first = tick (0.0);
    ASSERT_TRUE (first.refreshModeForGraphMode.has_value());
    EXPECT_EQ (*first.refreshModeForGraphMode, 2);

    // Records without any sample present: data moves, yet nothing stays in the history to keep the fades up.
    push (minBacklog, 0.0f, 0);
    EXPECT_EQ (tick().refreshMode, 2);
    EXPECT_FALSE (tick().refreshModeForGraphMode.has_value());

    for (int i = 0; i < 30; ++i)
        tick (50.0);
    EXPECT_EQ (tick (50.0).refreshMode, 1);

    inputs.graphMode = 1;
    push (minBacklog);
    const auto timerMode = tick();
    EXPECT_EQ (timerMode.refreshModeForGraphMode.value_or (0), 1);
    EXPECT_EQ (timerMode.refreshMode, 1);
}

TEST_F (WaveformDataPathTest, ReRaisesTheViewerRequestEveryFifteenthIdleTick)
{
    inputs.viewerRequested = false;
    std::vector<int> raisedAt;

    for (int i = 1; i <= 45; ++i)
        if (tick (50.0).raiseViewerRequest)
            raisedAt.push_back (i);

    EXPECT_EQ (raisedAt, (std::vector<int> { 15, 30, 45 }));

    inputs.showing = false;
    for (int i = 0; i < 15; ++i)
        EXPECT_FALSE (tick (50.0).raiseViewerRequest);
}
} // namespace

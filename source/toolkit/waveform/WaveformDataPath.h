#pragma once

#include "processing/realtime/WaveformRing.h"
#include "toolkit/waveform/WaveformHistory.h"

#include <optional>
#include <vector>

// What the display reads from the processor and the screen before each tick.
struct WaveformTickInputs
{
    double nowMs = 0.0;
    double sampleRate = 0.0;
    int graphMode = 2;
    int columnCount = 2;
    int windowSamples = 1;
    int modeIndex = 0;
    bool bypassed = false;
    std::optional<float> thresholdDb; // empty when the parameter is missing
    bool showing = false;
    int viewerCount = 0;
    bool viewerRequested = false;
};

// What the display has to do after a tick; the data path itself owns no timer and no screen.
struct WaveformTickOutcome
{
    bool repaint = false;
    bool ticksPerSecondChanged = false;
    bool raiseViewerRequest = false;
    std::optional<int> refreshModeForGraphMode; // asked when the graph mode changed, before the one below
    int refreshMode = 1;                        // 1 timer, 2 vertical blank
};

// The display's side of the waveform ring and everything between it and the pixels: it drains the ring at
// the audio rate as measured by its own clock, keeping 75 to 200 ms behind the audio so that the picture
// scrolls evenly, bridges short dropouts, fades the drawings in and out, chooses the tick rate and paces the
// repaints to the frame interval. The clock comes in with each tick, so it runs in a test without a screen.
// Message thread only; it is the ring's single consumer.
class WaveformDataPath
{
public:
    static constexpr int activeTicksPerSecond = 60;
    static constexpr int idleTicksPerSecond = 20;

    explicit WaveformDataPath (WaveformRing& ring);

    WaveformTickOutcome tick (const WaveformTickInputs& inputs);

    // The refresh mode changed: the next tick measures its step afresh and nothing is owed to the screen.
    void restartPacing();

    // A resize: the columns follow the new width, the view starts again at the newest sample.
    void resized (int columnCount);

    static int columnCountForWidth (int width);
    static int windowLengthSamples (float graphSpdMs, double sampleRate);
    static int preferredRefreshMode (int graphMode) { return graphMode == 2 ? 2 : 1; }

    const WaveformHistory& getHistory() const noexcept { return history; }
    float getInputActivity() const noexcept { return inputActivity; }
    float getDetectorActivity() const noexcept { return detectorActivity; }
    int getTicksPerSecond() const noexcept { return ticksPerSecond; }
    bool hasStarted() const noexcept { return started; }

private:
    bool drainRing (double sampleRate, double dt, bool& repaintRequested);
    void consumeRecord (const WaveformRecord& record);
    void updateActivity (double dt, bool consumed, bool detectorShown, bool& repaintRequested);
    bool paceRepaint (double nowMs, bool repaintRequested);
    int unreadRecords() const;

    WaveformRing& ring;
    WaveformHistory history;
    std::vector<WaveformRecord> recordBuffer;

    bool resetPending = true;
    float inputActivity = 0.0f, detectorActivity = 0.0f;
    int ticksPerSecond = activeTicksPerSecond;
    int idleTicks = 0, unchangedTicks = 0;
    int lastModeIndex = -1, lastGraphMode = -1;
    bool lastBypassed = false;
    float lastThreshold;
    bool repaintPending = false;
    double nextFrameTime, lastTickTime;
    double consumeCarry = 0.0;
    bool started = false;
    WaveformRecord lastRecord {};
    bool hasLastRecord = false;
    int repeatCount = 0;
};

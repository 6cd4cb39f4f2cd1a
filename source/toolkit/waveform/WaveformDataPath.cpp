/*
 * Turns the time between two ticks into a number of ring records and feeds them to the history, so
 * the picture advances with the clock rather than with the host's blocks. A tick runs in a fixed
 * order, as later stages read what earlier ones set: layout and graph mode, elapsed time,
 * draining, fades, scroll anchor, column series, tick rate, repaint. Along the way the stages can
 * raise a shared repaint request, and paceRepaint then decides whether the frame is due now or
 * stays pending.
 */
#include "toolkit/waveform/WaveformDataPath.h"

#include "processing/dsp/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using korvel::dsp::roundHalfAwayFromZero;

constexpr double notYet = std::numeric_limits<double>::quiet_NaN();

// The display trails the audio by 75 to 200 ms: enough slack that the picture scrolls evenly whatever the
// host's block size, little enough that a hit shows while it is still heard.
constexpr double minBacklogSeconds = 0.075;
constexpr double maxBacklogSeconds = 0.2;
constexpr double dropoutBridgeSeconds = 0.04;
constexpr double minStepSeconds = 1.0 / 240.0;
// Equals one tick at the idle rate of 20 per second, so a slowly ticking display still keeps up
// with the audio. After a longer pause the backlog grows, until drainRing skips ahead.
constexpr double maxStepSeconds = 0.05;
constexpr double minTickSeconds = 0.001;
constexpr double maxTickSeconds = 0.25;

constexpr double fadeInSeconds = 0.06;
constexpr double fadeOutSeconds = 0.084;
constexpr float visibleActivity = 0.001f;
constexpr float thresholdTolerance = 0.0001f;

constexpr int idleRequestEveryTicks = 15;
constexpr double frameTolerance = 0.25; // ms
constexpr int farBehindIntervals = 8;
} // namespace

WaveformDataPath::WaveformDataPath (WaveformRing& ringToDrain)
    : ring (ringToDrain)
    , lastThreshold (std::numeric_limits<float>::quiet_NaN())
    , nextFrameTime (notYet)
    , lastTickTime (notYet)
{
}

int WaveformDataPath::columnCountForWidth (int width)
{
    const auto plotWidth = std::max (std::max (width - 3, 0) - 4, 1);
    return std::max (plotWidth, 2);
}

// The upper limit is the stored history: 5000 ms at 48 kHz gives 240,000 samples, while 30,000 ms
// at 96 kHz would need 2,880,000 and is cut to 1,440,000, or 15 s. A sample rate of 0 counts as 1.
int WaveformDataPath::windowLengthSamples (float graphSpdMs, double sampleRate)
{
    const auto ms = std::clamp ((double) graphSpdMs, 100.0, 30000.0);
    const auto samples = std::round (ms * 0.001 * std::max (sampleRate, 1.0));
    return (int) std::clamp (samples, 1.0, (double) WaveformHistory::maxWindowSamples);
}

// With both times unknown, the next tick assumes a step of 1 / ticksPerSecond instead of counting
// the pause as audio to drain, and its frame is due at once.
void WaveformDataPath::restartPacing()
{
    nextFrameTime = notYet;
    lastTickTime = notYet;
    repaintPending = false;
}

// setLayout only notes the new width; the columns are laid out at their next use, over the window
// that ends at the anchor. Hence the anchor moves to the newest sample here, ahead of that.
void WaveformDataPath::resized (int columnCount)
{
    history.setLayout (columnCount, history.getLayoutWindowSamples());
    history.reanchor();
}

int WaveformDataPath::unreadRecords() const { return ring.available(); }

WaveformTickOutcome WaveformDataPath::tick (const WaveformTickInputs& in)
{
    WaveformTickOutcome out;
    auto repaintRequested = false;
    const auto now = in.nowMs;

    history.setLayout (in.columnCount, in.windowSamples);

    // Stands before the time measurement below because restartPacing forgets the last tick.
    // Clearing started makes the drain wait for the minimum backlog again, unless it is so far
    // behind that it skips ahead.
    if (in.graphMode != lastGraphMode)
    {
        lastGraphMode = in.graphMode;
        restartPacing();
        started = false;
        history.dropAnchor();
        history.invalidateSeries();
        consumeCarry = 0.0;
        history.rebuildColumns();
        out.refreshModeForGraphMode = preferredRefreshMode (in.graphMode);
    }

    const auto dt = std::isfinite (lastTickTime)
                        ? std::clamp ((now - lastTickTime) / 1000.0, minTickSeconds, maxTickSeconds)
                        : 1.0 / ticksPerSecond;
    lastTickTime = now;

    if (resetPending)
    {
        history.clear();
        consumeCarry = 0.0;
        started = false;
        hasLastRecord = false;
        repeatCount = 0;
        resetPending = false;
        repaintRequested = true;
    }

    const auto detectorShown = in.modeIndex != 0 && !in.bypassed;
    const auto consumed = drainRing (in.sampleRate, dt, repaintRequested);

    if (in.modeIndex != lastModeIndex || in.bypassed != lastBypassed)
    {
        lastModeIndex = in.modeIndex;
        lastBypassed = in.bypassed;
        repaintRequested = true;
    }

    if (in.thresholdDb.has_value()
        && (!std::isfinite (lastThreshold) || std::abs (*in.thresholdDb - lastThreshold) > thresholdTolerance))
    {
        lastThreshold = *in.thresholdDb;
        repaintRequested = true;
    }

    updateActivity (dt, consumed, detectorShown, repaintRequested);
    history.advanceScrollAnchor();

    if (history.seriesNeedRebuilding())
    {
        history.buildColumnSeries();
        repaintRequested = true;
    }

    auto active = consumed;

    if (consumed)
    {
        idleTicks = 0;
        unchangedTicks = 0;
    }
    else
    {
        ++idleTicks;

        // The window clears the request when its last viewer closes; a display still showing asks again.
        if (in.showing && idleTicks >= idleRequestEveryTicks && idleTicks % idleRequestEveryTicks == 0
            && in.viewerCount > 0 && !in.viewerRequested)
            out.raiseViewerRequest = true;

        // A tick without new records still counts as active while something is unread, a fade is
        // visible or the picture changed, so a fade-out runs at the full rate to its end.
        active = unreadRecords() > 0 || inputActivity > visibleActivity || detectorActivity > visibleActivity
                 || repaintRequested;
    }

    const auto wantedRate = active ? activeTicksPerSecond : idleTicksPerSecond;

    if (ticksPerSecond != wantedRate)
    {
        ticksPerSecond = wantedRate;
        out.ticksPerSecondChanged = true;
        // A frame time set at the idle rate can lie up to 50 ms ahead; dropping it lets this very
        // tick repaint.
        nextFrameTime = now;
    }

    out.refreshMode = active ? preferredRefreshMode (in.graphMode) : 1;
    out.repaint = paceRepaint (now, repaintRequested);
    return out;
}

// Returns true only if real records were taken; bridged or empty samples do not count. At 48 kHz
// it starts once 3600 records wait, and with more than 9600 unread it drops the oldest so that
// 3600 remain.
bool WaveformDataPath::drainRing (double sampleRate, double dt, bool& repaintRequested)
{
    const auto sr = std::max (sampleRate, 1.0);
    const auto minBacklog = std::max (roundHalfAwayFromZero (minBacklogSeconds * sr), 1);
    const auto maxBacklog = roundHalfAwayFromZero (maxBacklogSeconds * sr);
    auto available = unreadRecords();

    if (available > std::max (minBacklog + 1, maxBacklog))
    {
        // Too far behind (the window was closed, or the message thread stalled): jump to the newest audio.
        ring.skip (available - minBacklog);
        available = unreadRecords();
        started = true;
    }

    if (!started)
    {
        if (available < minBacklog)
        {
            consumeCarry = 0.0;
            return false;
        }

        started = true;
    }

    const auto step = std::clamp (dt, minStepSeconds, maxStepSeconds);
    // The fraction of a sample is carried to the next tick, or the display would slowly fall
    // behind: 16.67 ms at 44.1 kHz is 735.147 samples, so 735 are taken and 0.147 is kept.
    const auto want = step * sr + consumeCarry;
    const auto n = (int) std::floor (want);
    consumeCarry = want - n;

    if (n <= 0)
        return false;

    const auto wanted = std::min (n, available);
    auto take = 0;

    if (wanted > 0)
    {
        if ((int) recordBuffer.size() < wanted)
            recordBuffer.resize ((size_t) wanted);

        take = ring.popBlock (recordBuffer.data(), wanted);

        for (int i = 0; i < take; ++i)
            consumeRecord (recordBuffer[(size_t) i]);

        repeatCount = 0;
    }

    const auto consumed = take > 0;

    // The audio thread fell short of the clock: hold the last level briefly, as a host's uneven blocks
    // would otherwise tear the trace, then let the gap show.
    const auto maxRepeats = std::max (roundHalfAwayFromZero (dropoutBridgeSeconds * sr), 1);

    // Each missing sample still takes its place in time, so the picture keeps scrolling. At 48 kHz
    // the last record is repeated up to 1920 times, then absent samples follow; the count restarts
    // once the ring has records again.
    for (int missing = n - take; missing > 0; --missing)
    {
        if (hasLastRecord && repeatCount < maxRepeats)
        {
            consumeRecord (lastRecord);
            ++repeatCount;
        }
        else
        {
            history.pushHistorySample (0.0f, false, 0.0f, false);
            history.accumulateColumnSample (0.0f, false, 0.0f, false);
        }
    }

    history.invalidateSeries();
    repaintRequested = true;

    // Once the ring is dry and every heard sample has scrolled out of the history, pushing further gaps
    // changes nothing on screen: the display rests, as before its first start, until audio builds up again.
    if (!consumed && history.getInputValidCount() == 0 && history.getDetectorValidCount() == 0)
        started = false;

    return consumed;
}

// History and column accumulator get the same sample, so a later layout from the history agrees
// with the running columns. A record with neither flag set is drawn as a gap and never becomes the
// one that bridges dropouts.
void WaveformDataPath::consumeRecord (const WaveformRecord& record)
{
    const auto inputPresent = (record.flags & WaveformRecord::inputPresent) != 0;
    const auto detectorPresent = (record.flags & WaveformRecord::detectorPresent) != 0;
    const auto input = inputPresent ? record.input : 0.0f;
    const auto detector = detectorPresent ? record.detector : 0.0f;

    history.pushHistorySample (input, inputPresent, detector, detectorPresent);

    if (inputPresent || detectorPresent)
    {
        lastRecord = record;
        hasLastRecord = true;
    }

    history.accumulateColumnSample (input, inputPresent, detector, detectorPresent);
}

// Each level covers the fraction 1 - exp(-dt / tau) of its remaining way, which makes the fade
// independent of the tick rate. A 1/60 s tick raises an input level of 0 to about 0.24.
void WaveformDataPath::updateActivity (double dt, bool consumed, bool detectorShown, bool& repaintRequested)
{
    const auto approach = [dt, &repaintRequested] (float& value, float target)
    {
        const auto tau = target > value ? fadeInSeconds : fadeOutSeconds;
        const auto before = value;
        value += (float) (1.0 - std::exp (-dt / std::max (tau, 0.001))) * (target - value);
        value = std::clamp (value, 0.0f, 1.0f);

        if (std::abs (value - before) > thresholdTolerance)
            repaintRequested = true;
    };

    approach (inputActivity, consumed || history.getInputValidCount() > 0 ? 1.0f : 0.0f);
    approach (detectorActivity, detectorShown && history.getDetectorValidCount() > 0 ? 1.0f : 0.0f);
}

// A request that comes too early stays in repaintPending and is met by a later tick, even if
// nothing new happens by then. Without any request, a redraw is forced every 8th tick at the
// active rate and every 4th when idle.
bool WaveformDataPath::paceRepaint (double now, bool repaintRequested)
{
    if (!repaintRequested)
    {
        // An unchanged picture is still redrawn a few times a second, so nothing stale lingers on screen.
        const auto every = ticksPerSecond >= activeTicksPerSecond ? 8 : 4;

        if (++unchangedTicks >= every)
        {
            unchangedTicks = 0;
            repaintRequested = true;
        }
    }

    const auto interval = 1000.0 / std::max (ticksPerSecond, 1);

    if (!std::isfinite (nextFrameTime))
        nextFrameTime = now;

    if (!repaintRequested && !repaintPending)
        return false;

    if (nextFrameTime > now + frameTolerance)
    {
        repaintPending = true;
        return false;
    }

    repaintPending = false;

    // The due time moves on in whole intervals from its old value, so late ticks do not add up:
    // due at 100 ms and painted at 103, the next frame is due at 116.7, not 119.7. After a long
    // stall it starts over from now.
    if (now - nextFrameTime > farBehindIntervals * interval)
        nextFrameTime = now + interval;
    else
        while (nextFrameTime <= now)
            nextFrameTime += interval;

    return true;
}

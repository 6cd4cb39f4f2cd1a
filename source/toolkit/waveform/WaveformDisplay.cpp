/*
 * Connects the data path to the processor, the screen and the mouse. Each timer or vertical blank
 * callback ends in update, which gathers the current values, runs one tick and carries out its
 * outcome: switch the tick source, renew the viewer request, restart the timer, repaint. Painting
 * happens later and separately, reading the parameters again and drawing from the state the last
 * tick left in the data path.
 */
#include "toolkit/waveform/WaveformDisplay.h"

#include "platform/Clock.h"
#include "processing/MURLAPAudioProcessor.h"
#include "toolkit/waveform/WaveformScale.h"

namespace
{
constexpr float plotTop = 15.5f;

// A height of 200 gives 198.5. For very small heights the result falls to 1.5, above plotTop on
// the screen, so callers have to put the two limits in order.
float plotBottom (int height) { return juce::jmax ((float) height - 3.0f, 0.0f) + 1.5f; }
} // namespace

// refreshMode starts as noRefresh, so the call in the body gets past the early return in
// setRefreshMode and starts the first tick source.
WaveformDisplay::WaveformDisplay (MURLAPAudioProcessor& processorToShow)
    : processor (processorToShow)
    , thresholdValue (processor.apvts.getRawParameterValue ("Threshold"))
    , bypassValue (processor.apvts.getRawParameterValue ("Bypass"))
    , modeValue (processor.apvts.getRawParameterValue ("Mode"))
    , thresholdParameter (processor.apvts.getParameter ("Threshold"))
    , dataPath (processor.getWaveformRing())
{
    setRefreshMode (getPreferredRefreshMode());
}

WaveformDisplay::~WaveformDisplay()
{
    if (refreshMode != noRefresh)
    {
        stopTimer();
        vblankAttachment.reset();
        refreshMode = noRefresh;
    }
}

int WaveformDisplay::getPreferredRefreshMode() const
{
    return WaveformDataPath::preferredRefreshMode (processor.getGraphMode());
}

int WaveformDisplay::getWindowLengthSamples() const
{
    return WaveformDataPath::windowLengthSamples (processor.getTuningValue (TuningId::graphSpd),
                                                  processor.getSampleRate());
}

bool WaveformDisplay::isBypassed() const { return bypassValue != nullptr && bypassValue->load() > 0.5f; }

// A missing parameter reads as mode 0, for which the data path fades the detector out.
int WaveformDisplay::getModeIndex() const
{
    return modeValue != nullptr ? juce::jlimit (0, 3, juce::roundToInt (modeValue->load())) : 0;
}

void WaveformDisplay::startTickTimer() { startTimer (1000 / dataPath.getTicksPerSecond()); }

// Both sources are stopped before one is started, so two never tick at once. The pacing restarts
// as well, or the time spent switching would be taken for audio to drain.
void WaveformDisplay::setRefreshMode (int mode)
{
    if (mode == refreshMode)
        return;

    stopTimer();
    vblankAttachment.reset();
    refreshMode = mode;
    dataPath.restartPacing();

    if (mode == timerRefresh)
        startTickTimer();
    else if (mode == verticalBlankRefresh)
        vblankAttachment = std::make_unique<juce::VBlankAttachment> (this, [this] { update(); });
}

// The switch is posted because it may destroy the VBlankAttachment whose callback is still running
// update. Requests for another mode that arrive before the posted call runs replace the number and
// share that call. The SafePointer covers a display deleted in the meantime.
void WaveformDisplay::requestRefreshMode (int mode)
{
    if (mode == refreshMode)
        return;

    requestedRefreshMode = mode;

    if (refreshModeChangePending)
        return;

    refreshModeChangePending = true;
    juce::MessageManager::callAsync (
        [safeThis = juce::Component::SafePointer<WaveformDisplay> (this)]
        {
            if (safeThis == nullptr)
                return;

            safeThis->refreshModeChangePending = false;
            safeThis->setRefreshMode (safeThis->requestedRefreshMode);
        });
}

void WaveformDisplay::update()
{
    WaveformTickInputs inputs;
    inputs.nowMs = korvel::platform::highResolutionMilliseconds();
    inputs.sampleRate = processor.getSampleRate();
    inputs.graphMode = processor.getGraphMode();
    inputs.columnCount = WaveformDataPath::columnCountForWidth (getWidth());
    inputs.windowSamples = getWindowLengthSamples();
    inputs.modeIndex = getModeIndex();
    inputs.bypassed = isBypassed();

    if (thresholdValue != nullptr)
        inputs.thresholdDb = thresholdValue->load();

    inputs.showing = isShowing();
    inputs.viewerCount = processor.getWaveformViewerCount();
    inputs.viewerRequested = processor.isWaveformRequested();

    const auto outcome = dataPath.tick (inputs);

    if (outcome.refreshModeForGraphMode.has_value())
        requestRefreshMode (*outcome.refreshModeForGraphMode);

    if (outcome.raiseViewerRequest)
        processor.renewWaveformRequest();

    // Under the vertical blank no timer runs; a later switch to the timer reads the new rate in
    // startTickTimer.
    if (outcome.ticksPerSecondChanged && refreshMode == timerRefresh)
        startTickTimer();

    requestRefreshMode (outcome.refreshMode);

    if (outcome.repaint)
        repaint();
}

void WaveformDisplay::paint (juce::Graphics& g)
{
    WaveformPaintSettings settings;
    settings.thresholdDb = thresholdValue != nullptr ? thresholdValue->load() : 0.0f;
    settings.modeIndex = getModeIndex();
    settings.bypassed = isBypassed();
    settings.windowSamples = getWindowLengthSamples();
    settings.roundPercent = processor.getTuningValue (TuningId::wRound);
    settings.lineThickness = processor.getTuningValue (TuningId::wThick);

    painter.paint (g, getWidth(), getHeight(), dataPath, settings);
}

void WaveformDisplay::resized()
{
    painter.updateClipPath (getWidth(), getHeight());
    dataPath.resized (WaveformDataPath::columnCountForWidth (getWidth()));
}

void WaveformDisplay::mouseDown (const juce::MouseEvent& event) { setThresholdFromY (event); }

// A drag can leave the component, so y is held inside the plot: 15.5 to 198.5 at a height of 200.
// The dB value is converted to 0..1, the range setValueNotifyingHost takes.
void WaveformDisplay::setThresholdFromY (const juce::MouseEvent& event)
{
    // Unlike the handle beside it, a drag on the display sets the threshold without a gesture of its own.
    const auto bottom = plotBottom (getHeight());
    const auto y = juce::jlimit (plotTop, juce::jmax (plotTop, bottom), (float) event.y);

    if (thresholdParameter != nullptr)
        thresholdParameter->setValueNotifyingHost (
            thresholdParameter->convertTo0to1 (waveformYToDb (y, plotTop, bottom)));

    repaint();
}

#pragma once

#include "toolkit/waveform/WaveformDataPath.h"
#include "toolkit/waveform/WaveformPainter.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MURLAPAudioProcessor;

// The scrolling level graph of the window: the input and the gate's detector in dB over the time window that
// GRAPH SPD sets, with the threshold as a line that can be dragged. The data path drains the processor's
// waveform ring and keeps the history; this component only feeds it the processor's values and the clock,
// follows its choice of tick (a timer, or the screen's vertical blank while audio flows in graph mode 2),
// and paints. Message thread only; the processor outlives it.
class WaveformDisplay : public juce::Component, public juce::Timer
{
public:
    enum RefreshMode
    {
        noRefresh = 0,
        timerRefresh = 1,
        verticalBlankRefresh = 2
    };

    explicit WaveformDisplay (MURLAPAudioProcessor& processor);
    ~WaveformDisplay() override;

    // One tick: drain, fade, scroll, and repaint when due.
    void update();

    void setRefreshMode (int mode);
    // Switches the tick on a later turn of the message loop, never inside the running tick.
    void requestRefreshMode (int mode);
    int getRefreshMode() const noexcept { return refreshMode; }
    int getPreferredRefreshMode() const;
    int getWindowLengthSamples() const;
    bool isBypassed() const;
    int getModeIndex() const;

    const WaveformDataPath& getDataPath() const noexcept { return dataPath; }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override { setThresholdFromY (event); }
    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override { update(); }

private:
    void setThresholdFromY (const juce::MouseEvent& event);
    void startTickTimer();

    MURLAPAudioProcessor& processor;
    std::atomic<float>* thresholdValue = nullptr;
    std::atomic<float>* bypassValue = nullptr;
    std::atomic<float>* modeValue = nullptr;
    juce::RangedAudioParameter* thresholdParameter = nullptr;

    WaveformDataPath dataPath;
    WaveformPainter painter;
    std::unique_ptr<juce::VBlankAttachment> vblankAttachment;
    int refreshMode = noRefresh;
    int requestedRefreshMode = noRefresh;
    bool refreshModeChangePending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformDisplay)
};

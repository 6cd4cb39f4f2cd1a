#pragma once

#include "toolkit/controls/BarButton.h"
#include "toolkit/controls/InteractiveSlider.h"
#include "toolkit/waveform/ThresholdThumbSlider.h"
#include "toolkit/waveform/WaveformDisplay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class MURLAPAudioProcessor;

// The main area: Reduction and Tail, the four small knobs In, Debleed, Hold and Out, the threshold handle, the
// waveform display and the four mode buttons. The knobs follow their parameters through attachments; the
// mode buttons show and set "Mode". Message thread only.
class MainControls
{
public:
    explicit MainControls (MURLAPAudioProcessor& processor);
    ~MainControls();

    // Adds the controls to the window in their stacking order, bound to their parameters.
    void addTo (juce::Component& window, juce::Button::Listener& listener);
    void place();
    void detach (juce::Button::Listener& listener);

    // The mode index of one of the four mode buttons, or -1.
    int modeOf (const juce::Button& button) const;
    void setMode (int choice);
    void updateModeButtons();
    void repaintThreshold();

    std::array<InteractiveSlider*, 6> knobs()
    {
        return { &reductionKnob, &tailKnob, &inKnob, &debleedKnob, &holdKnob, &outKnob };
    }

    InteractiveSlider reductionKnob, tailKnob, inKnob, debleedKnob, holdKnob, outKnob;
    ThresholdThumbSlider thresholdThumb;
    WaveformDisplay waveformDisplay;
    std::array<std::unique_ptr<BarButton>, 4> modeButtons;

private:
    MURLAPAudioProcessor& processor;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 6> attachments;
};

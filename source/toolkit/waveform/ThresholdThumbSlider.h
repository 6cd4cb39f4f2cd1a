#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MURLAPAudioProcessor;

// The draggable handle left of the waveform display. It sits at the threshold's height on the same scale as
// the display's threshold line, and every press or move of the mouse over it sets the threshold as one
// complete gesture of its own. Message thread only.
class ThresholdThumbSlider : public juce::Component
{
public:
    static constexpr float scaleTop = 15.5f;

    explicit ThresholdThumbSlider (MURLAPAudioProcessor& processor);
    ~ThresholdThumbSlider() override;

    // The height of the scale's -60 dB end for a handle of the given size.
    static float scaleBottom (int width, int height);

    void mouseDown (const juce::MouseEvent& event) override { setThresholdFromY (event); }
    void mouseDrag (const juce::MouseEvent& event) override { setThresholdFromY (event); }
    void paint (juce::Graphics& g) override;

private:
    void setThresholdFromY (const juce::MouseEvent& event);

    MURLAPAudioProcessor& processor;
    juce::Image thumbImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThresholdThumbSlider)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// How far the learn function has got: a pink bar over a grey track. The window writes progress (0 ... 1) and
// repaints. Message thread only.
class LearnProgressBar : public juce::Component
{
public:
    float progress = 0.0f;

    void paint (juce::Graphics&) override;
};

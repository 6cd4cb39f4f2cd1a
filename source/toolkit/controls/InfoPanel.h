#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The raised background of a side panel.
class InfoPanel : public juce::Component
{
public:
    void paint (juce::Graphics&) override;
};

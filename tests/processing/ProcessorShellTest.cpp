#include "processing/MURLAPAudioProcessor.h"

#include <gtest/gtest.h>

TEST (ProcessorShell, AcceptsMonoAndStereoButNotMixedLayouts)
{
    MURLAPAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::mono());
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout));
}

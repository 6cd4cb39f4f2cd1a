#include "processing/MURLAPAudioProcessor.h"

juce::AudioProcessorEditor* MURLAPAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

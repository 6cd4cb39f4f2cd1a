/*
 * Creates the editor window for this processor; the caller owns it.
 */
#include "processing/MURLAPAudioProcessor.h"
#include "window/MURLAPAudioProcessorEditor.h"

juce::AudioProcessorEditor* MURLAPAudioProcessor::createEditor() { return new MURLAPAudioProcessorEditor (*this); }

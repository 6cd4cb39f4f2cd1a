#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The 14 host parameters in their three groups, with their ranges and texts. Built once per processor.
namespace korvel::params
{
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// A range that puts `centre` exactly at the middle of the control and is linear on each side of it.
juce::NormalisableRange<float> makeTwoSegmentRange (float start, float end, float centre);
// A range in whole steps, skewed so that `centre` sits at the middle of the control.
juce::NormalisableRange<float> makeSkewedRange (float start, float end, float centre);

juce::AudioParameterFloatAttributes makeDecibelAttributes (const juce::String& unit);
juce::AudioParameterFloatAttributes makeIntegerUnitAttributes (const juce::String& unit);

std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const juce::String& id, const juce::String& name,
                                                               juce::NormalisableRange<float> range, float defaultValue,
                                                               const juce::AudioParameterFloatAttributes& attributes);
std::unique_ptr<juce::AudioParameterChoice> makeModeParameter (const juce::StringArray& choices, int defaultIndex);
} // namespace korvel::params

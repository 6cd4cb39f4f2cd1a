#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace murlhost
{
// Sends the whole of `input` through a prepared plug-in in blocks of `blockSize`, as a host's offline render
// does, and returns the output with the plug-in's reported latency taken out: sample i of the result lines up
// with sample i of the input. Call on the message thread after prepareToPlay.
juce::AudioBuffer<float> renderAligned (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                        int blockSize);
} // namespace murlhost

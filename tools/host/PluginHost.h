#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loading a VST3 bundle as a host application does, for the test host and the bundle tests.
namespace murlhost
{
struct LoadedPlugin
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::PluginDescription description;
    juce::String error; // set when instance is null
};

// Message thread. Scans the bundle and instantiates its first effect at the given rate and block size.
LoadedPlugin loadPlugin (const juce::File& bundle, double sampleRate, int blockSize);

// Gives the plug-in matching input and output buses of `channels` channels; false when it refuses them.
bool useChannels (juce::AudioPluginInstance& plugin, int channels);
} // namespace murlhost

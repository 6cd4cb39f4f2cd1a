#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// The host's plug-in windows. A drum mix runs one plug-in per track, each with a window of its own: with
// MURL_HOST_WINDOWS=n in the environment the host opens n instances side by side, from left to right, all of one
// loaded module, as a host does. With MURL_HOST_SAY_CHANGES set it says each change of a parameter as it happens,
// "window 2 set Hold to 21 ms", for whoever drives the windows.
namespace murlhost
{
// The number of windows asked for: MURL_HOST_WINDOWS, at least 1.
int windowsWanted();

class PluginWindows
{
public:
    // Message thread. Shows `firstEditor` in the leftmost window and loads `count - 1` more instances of the bundle,
    // each prepared as the first one is, with `channels` in and out. Closing any window ends the dispatch loop.
    PluginWindows (juce::AudioProcessorEditor& firstEditor, int count, const juce::File& bundle, double sampleRate,
                   int blockSize, int channels);
    ~PluginWindows();

    // Prints where the user left each parameter of the instances after the first, as "window 2 left Hold at ...".
    void sayWhereOthersWereLeft() const;

    // As a host does: each view leaves its window and is deleted while the window still stands.
    void close();

private:
    struct Instance
    {
        std::unique_ptr<juce::AudioPluginInstance> plugin;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };

    std::vector<Instance> instances;
    std::vector<std::unique_ptr<juce::DocumentWindow>> windows;
    std::vector<std::unique_ptr<juce::AudioProcessorParameter::Listener>> reports;
    bool closed = false;
};
} // namespace murlhost

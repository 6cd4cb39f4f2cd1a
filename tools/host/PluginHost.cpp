/*
 * Finds and creates the plug-in in a bundle, then sets its channel layout. Failure comes back as a
 * message or false rather than an exception.
 */
#include "PluginHost.h"

namespace murlhost
{
LoadedPlugin loadPlugin (const juce::File& bundle, double sampleRate, int blockSize)
{
    LoadedPlugin loaded;
    if (!bundle.exists())
    {
        loaded.error = "no plug-in at " + bundle.getFullPathName();
        return loaded;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());
    if (found.isEmpty())
    {
        loaded.error = bundle.getFullPathName() + " holds no VST3 plug-in";
        return loaded;
    }

    // Copied because the array deletes its descriptions on return. It stays filled in even if
    // creating the instance then fails.
    loaded.description = *found.getFirst();
    juce::String why;
    loaded.instance = format.createInstanceFromDescription (loaded.description, sampleRate, blockSize, why);
    if (loaded.instance == nullptr)
        loaded.error = "cannot load " + bundle.getFullPathName() + ": " + why;
    return loaded;
}

bool useChannels (juce::AudioPluginInstance& plugin, int channels)
{
    // One channel gives mono, two give stereo; input and output get the same set.
    const auto set = juce::AudioChannelSet::canonicalChannelSet (channels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    return plugin.setBusesLayout (layout);
}
} // namespace murlhost

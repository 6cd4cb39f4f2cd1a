#include "OfflineRender.h"

namespace murlhost
{
juce::AudioBuffer<float> renderAligned (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                        int blockSize)
{
    const auto latency = juce::jmax (0, plugin.getLatencySamples());
    const auto channels = input.getNumChannels();
    const auto length = input.getNumSamples();
    const auto wanted = length + latency;
    const auto pluginChannels
        = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels(), channels);

    juce::AudioBuffer<float> output (channels, length);
    output.clear();
    juce::AudioBuffer<float> block (pluginChannels, blockSize);
    juce::MidiBuffer midi;

    // The input, then silence for as long as the latency, so that the delayed end of the input comes out too.
    for (int start = 0; start < wanted; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, wanted - start);
        block.setSize (pluginChannels, n, false, false, true);
        block.clear();
        for (int c = 0; c < channels; ++c)
            if (start < length)
                block.copyFrom (c, 0, input, c, start, juce::jmin (n, length - start));

        plugin.processBlock (block, midi);
        midi.clear();

        // Output sample k belongs to input sample k - latency.
        for (int i = 0; i < n; ++i)
        {
            const auto at = start + i - latency;
            if (at >= 0 && at < length)
                for (int c = 0; c < channels; ++c)
                    output.setSample (c, at, block.getSample (c, i));
        }
    }
    return output;
}
} // namespace murlhost

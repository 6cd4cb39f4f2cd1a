#include "processing/MURLAPAudioProcessor.h"

void MURLAPAudioProcessor::processChunk (juce::AudioBuffer<float>& chunk)
{
    const auto numSamples = chunk.getNumSamples();
    if (getChunkSize() < 1 || numSamples < 1 || chunk.getNumChannels() < 1)
        return;
    if (numSamples > getChunkSize())
    {
        chunk.clear();
        return;
    }

    const auto wanted = wantedLatencySamples (getSampleRate(), isMixingEngine());
    if (wanted != requestedLatency)
    {
        requestLatency (wanted);
        requestedLatency = wanted;
    }

    lookaheadDelay.processBlock (chunk, getLatencyInForce());
    for (int channel = korvel::dsp::LookaheadDelay::channels; channel < chunk.getNumChannels(); ++channel)
        chunk.clear (channel, 0, numSamples);
}

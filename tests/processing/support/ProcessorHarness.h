#pragma once

#include "processing/MURLAPAudioProcessor.h"

#include <functional>

namespace testing_support
{
// A processor prepared at one rate, driven with whole signals in host-sized blocks.
class ProcessorHarness
{
public:
    explicit ProcessorHarness (double rate = 48000.0, int block = 256)
        : sampleRate (rate)
        , blockSize (block)
    {
    }

    void set (const char* id, float plainValue)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    void prepare()
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    // Plays the signal in blocks, in place. betweenBlocks runs before each block, at its first sample; the blocks
    // starting where bypassedByHost says so are handed to the processor's bypassed entry point, as a host that
    // bypasses by block would.
    void play (juce::AudioBuffer<float>& signal, const std::function<void (int)>& betweenBlocks = {},
               const std::function<bool (int)>& bypassedByHost = {})
    {
        juce::MidiBuffer midi;
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            if (betweenBlocks)
                betweenBlocks (start);
            const int length = std::min (blockSize, signal.getNumSamples() - start);
            juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, length);
            if (bypassedByHost && bypassedByHost (start))
                processor.processBlockBypassed (view, midi);
            else
                processor.processBlock (view, midi);
        }
    }

    int samples (double ms) const { return (int) std::lround (ms * 0.001 * sampleRate); }

    double sampleRate;
    int blockSize;
    MURLAPAudioProcessor processor;
};

// A signal built from pieces, each a level held for a time, on every channel.
inline juce::AudioBuffer<float> steps (int channels, std::initializer_list<std::pair<int, float>> pieces)
{
    int total = 0;
    for (auto [length, level] : pieces)
        total += length;
    // Built empty and then sized: from the sizing constructor, GCC follows JUCE 8.0.12's path for a failed
    // allocation into the writes below and warns of a null dereference.
    juce::AudioBuffer<float> buffer;
    buffer.setSize (channels, total);
    int at = 0;
    for (auto [length, level] : pieces)
    {
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c, at), level, length);
        at += length;
    }
    return buffer;
}

inline void addSine (juce::AudioBuffer<float>& buffer, float hz, float amplitude, double sampleRate, int from, int to)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = from; i < to; ++i)
            buffer.addSample (c, i,
                              amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate));
}

// Amplitude of one frequency over a stretch of a channel.
inline double amplitudeAt (const juce::AudioBuffer<float>& buffer, int channel, float hz, double sampleRate, int from,
                           int to)
{
    std::complex<double> sum;
    for (int i = from; i < to; ++i)
        sum += (double) buffer.getSample (channel, i)
               * std::polar (1.0, -juce::MathConstants<double>::twoPi * hz * i / sampleRate);
    return 2.0 * std::abs (sum) / (to - from);
}
} // namespace testing_support

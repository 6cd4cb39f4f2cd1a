#include "processing/MURLAPAudioProcessor.h"
#include "support/AudioThreadAllocations.h"

#include <gtest/gtest.h>

namespace
{
void setParameter (MURLAPAudioProcessor& processor, const char* id, float value)
{
    auto* p = processor.apvts.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// Plays a noisy signal through the processor the way a host does, switching modes, engines and bypass between
// blocks as automation would, and counts what the audio path allocates. It must allocate nothing at all.
TEST (AudioThread, ProcessingAllocatesNothing)
{
    MURLAPAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    processor.addWaveformViewer();

    juce::AudioBuffer<float> buffer (2, 512);
    juce::AudioBuffer<float> longBlock (2, 70'000);
    juce::MidiBuffer midi;
    juce::Random noise (7);

    struct Setting
    {
        const char* id;
        float value;
    };
    const Setting automation[] {
        { "Mode", 1.0f },        { "Mixing", 0.0f }, { "Mode", 2.0f },   { "Bypass", 1.0f },  { "Bypass", 0.0f },
        { "Mixing", 1.0f },      { "Mode", 3.0f },   { "Tail", 800.0f }, { "Debleed", 0.0f }, { "Reduction", 0.0f },
        { "ScHpfFreq", 500.0f }, { "In", 12.0f },    { "Mode", 0.0f },
    };

    std::size_t allocations = 0;
    for (const auto& step : automation)
    {
        setParameter (processor, step.id, step.value);
        for (int block = 0; block < 8; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (c, i, noise.nextFloat() * 0.5f - 0.25f);

            const testing_support::ScopedAudioThread audioThread;
            processor.processBlock (buffer, midi);
            processor.processBlockBypassed (buffer, midi);
            allocations += audioThread.allocations();
        }
    }

    {
        // A block longer than a chunk goes through the chunk views.
        longBlock.clear();
        const testing_support::ScopedAudioThread audioThread;
        processor.processBlock (longBlock, midi);
        allocations += audioThread.allocations();
    }

    EXPECT_EQ (allocations, 0u);
    processor.removeWaveformViewer();
}

// The counter itself must see an allocation, or the test above proves nothing.
TEST (AudioThread, TheCounterSeesAnAllocation)
{
    const testing_support::ScopedAudioThread audioThread;
    auto* leakCheck = new int (3);
    EXPECT_EQ (audioThread.allocations(), 1u);
    delete leakCheck;
}
} // namespace

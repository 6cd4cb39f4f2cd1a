#pragma once

#include "platform/AppDataFolder.h"
#include "platform/Clock.h"
#include "processing/MURLAPAudioProcessor.h"
#include "support/TemporaryAppData.h"
#include "window/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace state_testing
{
using testing_support::TemporaryAppData;

// A millisecond counter that moves only when the test says so.
class ManualClock final : public korvel::platform::Clock
{
public:
    juce::uint32 millisecondCounter() const noexcept override { return now.load(); }
    double highResolutionMilliseconds() const noexcept override { return (double) now.load(); }

    void advance (juce::uint32 ms) { now += ms; }

    std::atomic<juce::uint32> now { 1'000'000 };

private:
    korvel::platform::Clocks::ScopedReplacement useIt { *this };
};

inline juce::RangedAudioParameter& parameter (MURLAPAudioProcessor& processor, const juce::String& id)
{
    auto* p = processor.apvts.getParameter (id);
    EXPECT_NE (p, nullptr) << id;
    return *p;
}

inline void setReal (MURLAPAudioProcessor& processor, const juce::String& id, float value)
{
    auto& p = parameter (processor, id);
    p.setValueNotifyingHost (p.convertTo0to1 (value));
}

inline float realValue (MURLAPAudioProcessor& processor, const juce::String& id)
{
    auto& p = parameter (processor, id);
    return p.convertFrom0to1 (p.getValue());
}

// Every parameter's real value, for comparing whole states.
inline std::map<juce::String, float> snapshot (MURLAPAudioProcessor& processor)
{
    std::map<juce::String, float> values;

    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            values[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getValue());

    return values;
}

inline juce::String fixtureText (const juce::String& name)
{
    return juce::File (MURL_TEST_FIXTURES).getChildFile (name).loadFileAsString();
}

// A host-state blob in the framework's binary wrapper around an XML text.
inline juce::MemoryBlock wrapXml (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    auto xml = juce::parseXML (xmlText);
    EXPECT_NE (xml, nullptr);

    if (xml != nullptr)
        juce::AudioProcessor::copyXmlToBinary (*xml, block);

    return block;
}

inline std::unique_ptr<juce::XmlElement> unwrapXml (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

inline void restore (MURLAPAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// Runs the message loop until the processor's poller has sent a change message. The exact dirty recomputation runs
// in the same update, just before it.
inline void runUntilPollerTick (MURLAPAudioProcessor& processor)
{
    struct Counter final : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
        int messages = 0;
    } counter;

    processor.addChangeListener (&counter);
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return counter.messages > 0; }));
    processor.removeChangeListener (&counter);
}
} // namespace state_testing

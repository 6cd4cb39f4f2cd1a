#pragma once

#include "processing/parameters/MixingDebleedSettings.h"
#include "state/ABSlots.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace korvel::state
{
// What an instance saves with the host's project: both A/B slots with their preset paths, dirty marks and
// baselines, which slot is active, the global bypass, the shortcuts switch and the NEW engine's settings. The live
// parameters travel inside the active slot's block. Message thread, under the state lock, which the caller holds.
struct HostStateParts
{
    ABSlots& slots;
    juce::AudioProcessorValueTreeState& parameters;
    MixingDebleedSettings& settings;
};

inline const juce::String hostStateRoot { "MURLStateV3_RESET" };
inline const juce::String legacyHostStateRoot { "ZUDStateV3_RESET" };
inline const juce::String pluginVersionText { "1.5.0" };

// Writes the state. As it must, it first captures the live parameters into the active slot's block.
void writeHostState (HostStateParts parts, juce::MemoryBlock& destination);

// The tree writeHostState wraps in the framework's binary form.
std::unique_ptr<juce::XmlElement> createHostStateXml (HostStateParts parts);

// Restores a saved state; false, with nothing changed, when the data is not one we can use.
bool readHostState (HostStateParts parts, const void* data, size_t sizeInBytes);
} // namespace korvel::state

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace korvel::state
{
// The tree functions behind the A/B slots. A slot holds a normalised parameter tree: the live state without
// learn profiles, without the root's "isStateA" and without "Bypass", which belongs to the instance, not to a slot.

void normaliseSlotTree (juce::ValueTree& tree);

// Removes every direct PARAM child whose id is exactly parameterId.
void removeParamChildren (juce::ValueTree& tree, const juce::String& parameterId);

// Replaces target's PARAM for parameterId by a copy of source's first; false when source has none.
bool copyParamChild (const juce::ValueTree& source, juce::ValueTree& target, const juce::String& parameterId);

// Sets every PARAM, at any depth, that names a parameter to that parameter's default.
void resetTreeToDefaults (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters);

// Parses a slot block through the guarded reader and normalises it; false for an empty or unreadable block.
bool decodeSlotBlock (const juce::MemoryBlock& block, juce::ValueTree& tree);

// Writes a tree in the framework's binary XML form; false when nothing was written.
bool encodeTree (const juce::ValueTree& tree, juce::MemoryBlock& block);
} // namespace korvel::state

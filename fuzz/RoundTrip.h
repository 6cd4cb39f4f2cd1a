#pragma once

#include "processing/MURLAPAudioProcessor.h"

#include <cmath>
#include <vector>

namespace fuzzing
{
inline std::vector<float> parameterValues (juce::AudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

// Equal but for the last bits that a value's trip from its range to 0..1 and back may change.
inline bool sameValues (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return false;

    for (size_t index = 0; index < a.size(); ++index)
        if (!(std::abs (a[index] - b[index]) <= 1.0e-5f))
            return false;

    return true;
}

// A saved parameter state holds the parameters and nothing else: a root without attributes and, for each parameter,
// one element of an id and a value. Its size then depends on the parameters alone and stays far inside what the
// readers take, however large the input was. Whatever a save carried on from its input would grow with it, up to a
// file the readers refuse; the inputs here are far too small to get there, but not to carry something on.
inline bool holdsOnlyParameters (const juce::XmlElement& root, int parameterCount)
{
    int count = 0;

    for (auto* child = root.getFirstChildElement(); child != nullptr; child = child->getNextElement(), ++count)
        if (child->getTagName() != "PARAM" || child->getNumAttributes() != 2 || !child->hasAttribute ("id")
            || !child->hasAttribute ("value") || child->getFirstChildElement() != nullptr)
            return false;

    return root.getNumAttributes() == 0 && count == parameterCount;
}

// Each slot the host's state holds: empty, as an instance that never ran leaves the inactive one, or the parameters
// but the bypass, which is the instance's.
inline bool slotsHoldOnlyParameters (const juce::MemoryBlock& saved, int parameterCount)
{
    const auto state = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());

    if (state == nullptr)
        return false;

    for (const auto* tag : { "STATE_A", "STATE_B" })
    {
        const auto* stored = state->getChildByName (tag);
        juce::MemoryBlock block;

        if (stored == nullptr || !block.fromBase64Encoding (stored->getAllSubText()))
            return false;

        if (block.isEmpty())
            continue;

        const auto slot = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());

        if (slot == nullptr || !holdsOnlyParameters (*slot, parameterCount - 1))
            return false;
    }

    return true;
}

// Whatever an instance holds once a reader has taken an input, the plug-in can write and read back: the state the
// host saves restores into another instance, and a preset saved from it loads again, each with the same values, and
// each holds the parameters and nothing else. Anything else is a finding: the user's next project load, or the
// preset they saved, would come back as defaults, or grow with what the input carried.
inline void requireRoundTrip (MURLAPAudioProcessor& processor, MURLAPAudioProcessor& reader)
{
    const auto values = parameterValues (processor);
    const auto parameterCount = (int) values.size();

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    if (!slotsHoldOnlyParameters (saved, parameterCount))
        __builtin_trap();

    // A restore that is taken always sets both slots' paths, so a path no state holds tells a refusal.
    const juce::String unread { "\n" };
    reader.setSlotPresetPath (0, unread);
    reader.setSlotPresetPath (1, unread);
    reader.setStateInformation (saved.getData(), (int) saved.getSize());

    if (reader.getSlotPresetPath (0) == unread || !sameValues (values, parameterValues (reader)))
        __builtin_trap();

    auto& library = processor.getPresetLibrary();

    const juce::File presetFile (library.resolvePresetFile ("User/Round Trip"));

    if (!library.saveUserPresetFile ("Round Trip").succeeded())
        __builtin_trap();

    if (const auto preset = juce::parseXML (presetFile);
        preset == nullptr || !holdsOnlyParameters (*preset, parameterCount))
        __builtin_trap();

    if (!library.loadPresetFile (presetFile.getFullPathName()) || !sameValues (values, parameterValues (processor)))
        __builtin_trap();
}
} // namespace fuzzing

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

// Whatever an instance holds once a reader has taken an input, the plug-in can write and read back: the state the
// host saves restores into another instance, and a preset saved from it loads again, each with the same values.
// Anything else is a finding: the user's next project load, or the preset they saved, would come back as defaults.
inline void requireRoundTrip (MURLAPAudioProcessor& processor, MURLAPAudioProcessor& reader)
{
    const auto values = parameterValues (processor);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    // A restore that is taken always sets both slots' paths, so a path no state holds tells a refusal.
    const juce::String unread { "\n" };
    reader.setSlotPresetPath (0, unread);
    reader.setSlotPresetPath (1, unread);
    reader.setStateInformation (saved.getData(), (int) saved.getSize());

    if (reader.getSlotPresetPath (0) == unread || !sameValues (values, parameterValues (reader)))
        __builtin_trap();

    auto& library = processor.getPresetLibrary();

    if (!library.saveUserPresetFile ("Round Trip").succeeded()
        || !library.loadPresetFile (library.resolvePresetFile ("User/Round Trip"))
        || !sameValues (values, parameterValues (processor)))
        __builtin_trap();
}
} // namespace fuzzing

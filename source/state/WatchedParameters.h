#pragma once

#include "processing/parameters/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace korvel::state
{
inline constexpr int watchedCount = (int) params::watchedParameterCount;

// The 13 parameters the A/B comparison watches, in the order that gives their dirty-mask bits and baseline
// indices, and the rule by which two values of one of them count as the same. Read on any thread; lookups and
// comparisons neither lock nor allocate.
class WatchedParameters
{
public:
    explicit WatchedParameters (juce::AudioProcessorValueTreeState& tree);

    // The index of an identifier in the watched order (exact comparison), or -1.
    int indexOf (const juce::String& parameterId) const noexcept;

    const juce::String& idAt (int index) const noexcept { return ids[(size_t) index]; }
    juce::RangedAudioParameter* parameterAt (int index) const noexcept { return parameters[(size_t) index]; }

    // The live normalised value clamped to 0..1; 0 when the tree has no such parameter.
    float currentValue (int index) const noexcept;

    // True when two normalised values show the same on screen: compared in real units after rounding to whole
    // numbers, or to hundredths for the three decibel parameters.
    bool parameterValuesMatch (int index, float a, float b) const noexcept;

    // The normalised value of a watched parameter as a stored parameter tree holds it; false when the tree has none.
    bool readSlotParamValue (const juce::ValueTree& tree, int index, float& value) const;

    // The real value rounded the way comparisons round it (halves to even).
    static double roundForCompare (const juce::String& parameterId, double realValue) noexcept;

private:
    std::array<juce::String, watchedCount> ids;
    std::array<juce::RangedAudioParameter*, watchedCount> parameters {};
    std::array<bool, watchedCount> roundsToHundredths {};
};
} // namespace korvel::state

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace korvel::state
{
// The checks every stored parameter state passes before it may reach the parameter tree, whether it comes from a
// preset file, a host state or an A/B slot. Pure functions of their arguments; they never throw for bad input.

inline const juce::Identifier paramTag { "PARAM" };
inline const juce::Identifier learnProfileTag { "LEARN_PROFILE" };
inline const juce::Identifier idProperty { "id" };
inline const juce::Identifier valueProperty { "value" };
inline const juce::Identifier isStateAProperty { "isStateA" };
inline const juce::String bypassId { "Bypass" };

// True when the whole text, trimmed, is one finite decimal number: an optional sign, digits with at most one point,
// an optional exponent. No hexadecimal, no "inf" or "nan", no thousands separators. The number goes to result.
bool parseStrictNumber (const juce::String& text, double& result);

// True when root is a parameter state: its tag is the tree's state type (any letter case) and every direct child is
// an excluded tag or a "PARAM" naming a known parameter with one strict number, the same number each time the id
// recurs.
bool isValidStateXml (const juce::XmlElement& root, const juce::AudioProcessorValueTreeState& parameters,
                      const juce::StringArray& excludedTags);

// Completes and clamps a parameter state in place: each known parameter not in skippedIds stands exactly once with
// a legal value, missing ones take their defaults, PARAMs for unknown or skipped ids go. False, with the tree left
// as it was, when the tree is not of the state type or a value is not a strict number.
bool sanitiseStateTree (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters,
                        const juce::StringArray& skippedIds);

// Where a stored parameter state was kept, which decides what its reading passes over.
enum class StoredState
{
    // A preset file: a "LEARN_PROFILE" directly below the root is passed over, and any other child that is not a
    // bare "PARAM" makes the state invalid, text included. Every parameter is read, "Bypass" too.
    presetFile,

    // One of the host state's slots: text and learn profiles at any depth are passed over. "Bypass" is the
    // instance's, not the slot's, and is left out.
    hostStateSlot
};

// The one reading of a stored parameter state, for preset files and the host state's slots alike: the checks of
// isValidStateXml, then the tree of what the check read, completed and clamped by sanitiseStateTree. That tree holds
// one "PARAM" for each element the check took as one (its tag in any letter case), with the id and value the check
// read, and nothing else: neither other elements nor the root's attributes, which nothing reads and a save would
// only carry on. So what was checked is what is loaded and saved again, at a cost in proportion to the document.
// An invalid tree when the state is refused.
juce::ValueTree readParameterState (const juce::XmlElement& root, const juce::AudioProcessorValueTreeState& parameters,
                                    StoredState kind);

// Removes every LEARN_PROFILE element at any depth.
void stripLearnProfiles (juce::ValueTree& tree);

// Sets the value of the PARAM with this id, appending one when there is none.
void setParamChild (juce::ValueTree& tree, const juce::String& parameterId, double value);

// A parameter's default in real units, snapped to a legal value.
double defaultRealValue (const juce::RangedAudioParameter& parameter);
} // namespace korvel::state

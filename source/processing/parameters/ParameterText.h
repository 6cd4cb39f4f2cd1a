#pragma once

#include <juce_core/juce_core.h>

// The texts the host and the window show for parameter values, and the readers of typed-in values. All are pure
// functions, safe on any thread but the audio thread (they build strings).
namespace korvel::params
{
// "-24.00 dB": two decimals, never "-0.00", then the unit when there is one.
juce::String decibelText (float value, const juce::String& unit);
// "100 ms", "20000 Hz": the nearest whole number, then the unit.
juce::String integerText (float value, const juce::String& unit);
// "50%": clamped to 0..100 and rounded.
juce::String percentText (float value);
// "MAX" at the lowest reduction, else the decibel text.
juce::String reductionText (float value);
juce::String engineText (bool mixing);
juce::String onOffText (bool on);

// Reads a number typed with or without a unit ("12 dB", "2.5 kHz", "50%", "3.7 sec"). Anything it cannot read
// gives 0; callers clamp to their range.
float parseParameterValueText (const juce::String& text);
float parsePercentText (const juce::String& text);
float parseReductionText (const juce::String& text);
bool parseEngineText (const juce::String& text);
bool parseOnOffText (const juce::String& text);

// The reduction value at and below which the text reads "MAX" (the range ends at -120 dB).
inline constexpr float maxReductionTextBelowDb = -119.999f;
inline constexpr float maxReductionDb = -120.0f;
} // namespace korvel::params

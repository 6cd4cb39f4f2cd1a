#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

namespace murlhost
{
struct Audio
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 48000.0;
};

// Reads a WAV file whole; on failure says why in one line.
std::optional<Audio> readWav (const juce::File& file, juce::String& error);

// Writes 24-bit WAV through a temporary file beside the target, so that a failed write leaves no half file.
bool writeWav (const juce::File& file, const Audio& audio, juce::String& error);
} // namespace murlhost

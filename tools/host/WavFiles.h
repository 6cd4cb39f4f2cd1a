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

// Reads a WAV file whole; on failure, and for a file whose audio ends before its header says, says why in one line.
// A file streamed with its sizes left unset is read to its end.
std::optional<Audio> readWav (const juce::File& file, juce::String& error);

// Empty when a WAV file can be written at this place, else the one line that says why not: the place is a folder,
// what it would go in is not a folder, or that folder may not be written in.
juce::String whyNotWritable (const juce::File& file);

// Writes 24-bit WAV through a temporary file beside the target, so that a failed write leaves no half file.
bool writeWav (const juce::File& file, const Audio& audio, juce::String& error);
} // namespace murlhost

#pragma once

#include "processing/realtime/WaveformRing.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

namespace testing_toolkit
{
// What the audio thread would hand the waveform display for a close-miked kick at 120 bpm with snare and
// hi-hat bleed: an input sample and a detector level per sample, in a drum mode (detector present).
inline std::vector<WaveformRecord> drumRecords (int count, double sampleRate = 48000.0)
{
    std::vector<WaveformRecord> records ((size_t) count);
    const auto beat = (int) (0.5 * sampleRate);
    auto noise = 22222u;
    auto detector = 0.0f;
    const auto attack = (float) std::exp (-1.0 / (0.001 * sampleRate));
    const auto release = (float) std::exp (-1.0 / (0.06 * sampleRate));

    for (int i = 0; i < count; ++i)
    {
        noise = noise * 1664525u + 1013904223u;
        const auto white = (float) ((noise >> 9) & 0xffff) / 32768.0f - 1.0f;

        const auto sinceKick = (double) (i % beat) / sampleRate;
        const auto sinceSnare = (double) ((i + beat) % (2 * beat)) / sampleRate;
        const auto sinceHat = (double) (i % (beat / 2)) / sampleRate;

        // A kick drops from 110 to 50 Hz as it rings out; the others only leak in.
        const auto kickPitch = 50.0 + 60.0 * std::exp (-sinceKick / 0.03);
        const auto kick = 0.9 * std::exp (-sinceKick / 0.12)
                          * std::sin (2.0 * juce::MathConstants<double>::pi * kickPitch * sinceKick);
        const auto snare = 0.12 * std::exp (-sinceSnare / 0.08) * white;
        const auto hat = 0.03 * std::exp (-sinceHat / 0.02) * white;
        const auto input = (float) (kick + snare + hat);

        const auto level = std::abs (input);
        const auto coefficient = level > detector ? attack : release;
        detector = (1.0f - coefficient) * level + coefficient * detector;

        records[(size_t) i] = { input, detector, WaveformRecord::inputPresent | WaveformRecord::detectorPresent };
    }

    return records;
}
} // namespace testing_toolkit

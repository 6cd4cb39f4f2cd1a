#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <random>

// Two bars of a rock beat at 120 BPM, synthesised so that every run plays the same drums: kick on one and three,
// snare on two and four, eighth-note hi-hats throughout and a tom fill at the end, every drum leaking into both
// channels as into the close microphones of a kit.
inline juce::AudioBuffer<float> makeDrumLoop (double sampleRate)
{
    const auto beat = (int) std::lround (sampleRate * 0.5);
    const auto length = beat * 8;
    juce::AudioBuffer<float> loop (2, length);
    loop.clear();
    std::minstd_rand random (2024);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    constexpr auto twoPi = juce::MathConstants<double>::twoPi;

    const auto addTone = [&] (int start, double fromHz, double toHz, double sweepSeconds, double decaySeconds,
                              float gain, float left, float right)
    {
        double phase = 0.0;
        for (int i = 0; start + i < length && i < (int) (sampleRate * decaySeconds * 7.0); ++i)
        {
            const auto t = i / sampleRate;
            const auto hz = toHz + (fromHz - toHz) * std::exp (-t / sweepSeconds);
            phase += twoPi * hz / sampleRate;
            const auto v = gain * (float) (std::sin (phase) * std::exp (-t / decaySeconds));
            loop.addSample (0, start + i, v * left);
            loop.addSample (1, start + i, v * right);
        }
    };
    const auto addNoise = [&] (int start, double decaySeconds, float gain, float left, float right, bool bright)
    {
        float previous = 0.0f;
        for (int i = 0; start + i < length && i < (int) (sampleRate * decaySeconds * 7.0); ++i)
        {
            const auto white = noise (random);
            const auto v = bright ? white - previous : white; // a first difference tilts the noise to the top
            previous = white;
            const auto e = gain * v * (float) std::exp (-(i / sampleRate) / decaySeconds);
            loop.addSample (0, start + i, e * left);
            loop.addSample (1, start + i, e * right);
        }
    };

    for (int b = 0; b < 8; ++b)
    {
        const auto at = b * beat;
        if (b % 2 == 0)
            addTone (at, 160.0, 52.0, 0.02, 0.12, 0.8f, 1.0f, 0.35f);
        else
        {
            addTone (at, 240.0, 190.0, 0.01, 0.08, 0.5f, 0.4f, 1.0f);
            addNoise (at, 0.09, 0.35f, 0.4f, 1.0f, false);
        }
        for (int h = 0; h < 2; ++h)
            addNoise (at + h * beat / 2, 0.03, 0.12f, 0.3f, 0.3f, true);
    }
    for (int t = 0; t < 4; ++t)
        addTone (7 * beat + t * beat / 4, 150.0 - 15.0 * t, 110.0 - 12.0 * t, 0.03, 0.2, 0.6f, 0.6f, 0.6f);
    return loop;
}

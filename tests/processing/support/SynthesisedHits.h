#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <random>

// Single drum hits and a cymbal-like burst, made the same on every run, for tests that listen to the whole gate.
namespace synth
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

enum class Hit
{
    kick,
    snare,
    tom,
    highNoise // noise above 6 kHz, like a hi-hat or a ride leaking in
};

// Adds one hit of peak about `gain` at `start` to both channels.
inline void addHit (juce::AudioBuffer<float>& buffer, Hit hit, int start, double fs, float gain)
{
    std::minstd_rand random (99);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    double phase = 0.0;
    // Three first differences of white noise: a 18 dB per octave tilt that leaves little below 6 kHz.
    float d1 = 0.0f, d2 = 0.0f, d3 = 0.0f;
    const auto length = std::min (buffer.getNumSamples() - start, (int) (fs * 0.4));
    for (int i = 0; i < length; ++i)
    {
        const auto t = i / fs;
        float v = 0.0f;
        switch (hit)
        {
            case Hit::kick:
                phase += twoPi * (50.0 + 100.0 * std::exp (-t / 0.02)) / fs;
                v = (float) (std::sin (phase) * std::exp (-t / 0.1));
                break;
            case Hit::snare:
                phase += twoPi * (190.0 + 60.0 * std::exp (-t / 0.01)) / fs;
                v = (float) ((0.6 * std::sin (phase) + 0.4 * noise (random)) * std::exp (-t / 0.06));
                break;
            case Hit::tom:
                phase += twoPi * (110.0 + 40.0 * std::exp (-t / 0.03)) / fs;
                v = (float) (std::sin (phase) * std::exp (-t / 0.15));
                break;
            case Hit::highNoise:
            {
                const auto white = noise (random);
                const auto e1 = white - d1;
                d1 = white;
                const auto e2 = e1 - d2;
                d2 = e1;
                const auto e3 = e2 - d3;
                d3 = e2;
                v = 0.125f * e3 * (float) std::exp (-t / 0.08);
                break;
            }
        }
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.addSample (c, start + i, gain * v);
    }
}

inline double energy (const juce::AudioBuffer<float>& buffer, int channel, int from, int to)
{
    double sum = 0.0;
    for (int i = std::max (0, from); i < std::min (to, buffer.getNumSamples()); ++i)
        sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);
    return sum;
}
} // namespace synth

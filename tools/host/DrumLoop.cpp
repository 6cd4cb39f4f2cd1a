#include "DrumLoop.h"

#include <cmath>

namespace murlhost
{
namespace
{
constexpr double beatsPerMinute = 120.0;
constexpr double twoPi = 6.283185307179586;

// How loud each drum reaches the snare microphone: the snare peaks near -3 dBFS, the kick's and the hats' bleed
// stays under the default threshold of -24 dB, so that the gate has something to keep out.
constexpr float snareLevel = 0.7f;
constexpr float kickBleedLevel = 0.04f;
constexpr float hatBleedLevel = 0.03f;

void addKick (juce::AudioBuffer<float>& out, int start, double fs)
{
    // A sine that falls from 150 Hz to 50 Hz as it decays.
    double phase = 0.0;
    const auto length = static_cast<int> (0.35 * fs);
    for (int i = 0; i < length && start + i < out.getNumSamples(); ++i)
    {
        const auto t = i / fs;
        phase += twoPi * (50.0 + 100.0 * std::exp (-t / 0.03)) / fs;
        const auto v = static_cast<float> (std::sin (phase) * std::exp (-t / 0.09)) * kickBleedLevel;
        for (int c = 0; c < out.getNumChannels(); ++c)
            out.addSample (c, start + i, v);
    }
}

void addSnare (juce::AudioBuffer<float>& out, int start, double fs, juce::Random& noise)
{
    // A 190 Hz shell tone under a burst of wire noise, the noise decaying a little slower.
    const auto length = static_cast<int> (0.25 * fs);
    for (int i = 0; i < length && start + i < out.getNumSamples(); ++i)
    {
        const auto t = i / fs;
        const auto shell = std::sin (twoPi * 190.0 * t) * std::exp (-t / 0.04);
        const auto wires = (noise.nextFloat() * 2.0f - 1.0f) * std::exp (-t / 0.07);
        const auto v = static_cast<float> (0.6 * shell + 0.5 * wires) * snareLevel;
        for (int c = 0; c < out.getNumChannels(); ++c)
            out.addSample (c, start + i, v);
    }
}

void addHat (juce::AudioBuffer<float>& out, int start, double fs, juce::Random& noise)
{
    // Noise through a first-difference high-pass: bright and short, like a closed hat.
    float previous = 0.0f;
    const auto length = static_cast<int> (0.05 * fs);
    for (int i = 0; i < length && start + i < out.getNumSamples(); ++i)
    {
        const auto white = noise.nextFloat() * 2.0f - 1.0f;
        const auto bright = white - previous;
        previous = white;
        const auto v = bright * static_cast<float> (std::exp (-(i / fs) / 0.012)) * hatBleedLevel;
        for (int c = 0; c < out.getNumChannels(); ++c)
            out.addSample (c, start + i, v);
    }
}
} // namespace

juce::AudioBuffer<float> synthesiseDrumLoop (double sampleRate, int bars)
{
    const auto beat = static_cast<int> (std::lround (sampleRate * 60.0 / beatsPerMinute));
    juce::AudioBuffer<float> loop (2, beat * 4 * bars);
    loop.clear();

    juce::Random noise (0x4d55524c);
    for (int b = 0; b < 4 * bars; ++b)
    {
        const auto at = b * beat;
        if (b % 2 == 0)
            addKick (loop, at, sampleRate);
        else
            addSnare (loop, at, sampleRate, noise);
        addHat (loop, at, sampleRate, noise);
        addHat (loop, at + beat / 2, sampleRate, noise);
    }
    return loop;
}
} // namespace murlhost

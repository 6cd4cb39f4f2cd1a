#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace murlhost
{
// A close-miked snare track to try the gate on: a snare on two and four, the kick bleeding in on one and three,
// and eighth-note hi-hats bleeding in throughout, as they do into every snare microphone. Stereo, at 120 BPM,
// the same every time.
juce::AudioBuffer<float> synthesiseDrumLoop (double sampleRate, int bars = 4);
} // namespace murlhost

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace korvel::dsp
{
// The delay line that holds the dry signal back by the lookahead latency, so that a MIXING gate can see a hit
// before it plays. It is long enough for any latency the engine asks for (one second) plus a whole chunk, and
// the latency can change from one chunk to the next without reallocating. Sized in prepare; the per-sample steps
// run on the audio thread and allocate nothing.
class LookaheadDelay
{
public:
    struct Frame
    {
        float left = 0.0f, right = 0.0f;
    };

    static constexpr int channels = 2;
    static constexpr int minimumLength = 64;

    // Allocates channels x max(64, round(fs) + 64 + chunkSize) samples and clears them.
    void prepare (double sampleRate, int chunkSize);
    void reset() noexcept;

    int length() const noexcept { return size; }
    int writePosition() const noexcept { return lookaheadWritePos; }

    // Stores one frame and returns the frame written `latency` samples ago (0 gives the input itself), then
    // moves on. Before prepare the input passes straight through.
    Frame process (float left, float right, int latency) noexcept
    {
        if (size == 0)
            return { left, right };

        const auto delay = juce::jlimit (0, size - 1, latency);
        auto* l = buffer.getWritePointer (0);
        auto* r = buffer.getWritePointer (1);
        l[lookaheadWritePos] = left;
        r[lookaheadWritePos] = right;
        const auto readPos = (size - delay + lookaheadWritePos) % size;
        const Frame out { l[readPos], r[readPos] };
        lookaheadWritePos = lookaheadWritePos + 1 == size ? 0 : lookaheadWritePos + 1;
        return out;
    }

    // A second, shorter tap on the same line: the frame that was `latency` samples old when the last frame was
    // stored by process.
    Frame delayed (int latency) const noexcept
    {
        if (size == 0)
            return {};
        const auto delay = juce::jlimit (0, size - 1, latency);
        const auto last = lookaheadWritePos == 0 ? size - 1 : lookaheadWritePos - 1;
        const auto readPos = (size - delay + last) % size;
        return { buffer.getSample (0, readPos), buffer.getSample (1, readPos) };
    }

private:
    juce::AudioBuffer<float> buffer;
    int size = 0;
    int lookaheadWritePos = 0;
};
} // namespace korvel::dsp

#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace korvel::dsp
{
// The last 512 samples of the input's 72 Hz band. A kick played to a steady beat, or a tom ringing at its pitch,
// shows as periodicity here; a snare's wires do not. Audio thread.
class LowBandHistory
{
public:
    static constexpr int capacity = 512;

    void clear() noexcept
    {
        values.fill (0.0f);
        position = count = 0;
    }

    void push (float value) noexcept
    {
        values[(std::size_t) position] = value;
        position = (position + 1) % capacity;
        count = std::min (count + 1, capacity);
    }

    int size() const noexcept { return count; }

    // The strongest normalised autocorrelation of the history, decimated by four, over the lags of loHz to
    // hiHz; 0 to 1. About 64 x 60 multiplications.
    float measurePeriodicity (int sampleRate, float loHz, float hiHz) const noexcept;

private:
    std::array<float, capacity> values {};
    int position = 0;
    int count = 0;
};
} // namespace korvel::dsp

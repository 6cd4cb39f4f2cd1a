/*
 * Sizes and empties the line: at 48000 Hz with 512-sample chunks, 48000 + 64 + 512 = 48576 frames.
 */
#include "processing/dsp/LookaheadDelay.h"

namespace korvel::dsp
{
void LookaheadDelay::prepare (double sampleRate, int chunkSize)
{
    size = juce::jmax (minimumLength, static_cast<int> (std::round (sampleRate)) + minimumLength + chunkSize);
    buffer.setSize (channels, size);
    reset();
}

void LookaheadDelay::reset() noexcept
{
    buffer.clear();
    lookaheadWritePos = 0;
}
} // namespace korvel::dsp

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

void LookaheadDelay::processBlock (juce::AudioBuffer<float>& block, int latency) noexcept
{
    const auto numChannels = block.getNumChannels();
    if (numChannels < 1)
        return;

    auto* left = block.getWritePointer (0);
    auto* right = numChannels > 1 ? block.getWritePointer (1) : nullptr;
    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        const auto out = process (left[i], right != nullptr ? right[i] : 0.0f, latency);
        left[i] = out.left;
        if (right != nullptr)
            right[i] = out.right;
    }
}
} // namespace korvel::dsp

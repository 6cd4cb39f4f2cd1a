#pragma once

#include "state/WatchedParameters.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

namespace korvel::state
{
inline const juce::String defaultPresetPath { "Factory/Default" };

// One A/B comparison slot: a stored parameter state, the preset it came from, and the baseline its dirty mark is
// measured against. The block and the path belong to the message thread under the state lock; the flags, the mask
// and the baseline are atomic because parameter listeners read them on any thread.
struct StateSlot
{
    juce::MemoryBlock block;
    juce::String presetPath { defaultPresetPath };
    std::atomic<bool> dirty { false };
    std::atomic<juce::uint32> dirtyMask { 0 };
    std::atomic<bool> hasBaseline { false };
    std::array<std::atomic<float>, watchedCount> baseline {};

    float baselineAt (int index) const noexcept { return baseline[(size_t) index].load (std::memory_order_relaxed); }

    void clearTracking() noexcept
    {
        dirty = false;
        dirtyMask = 0;
        hasBaseline = false;

        for (auto& value : baseline)
            value.store (0.0f, std::memory_order_relaxed);
    }
};
} // namespace korvel::state

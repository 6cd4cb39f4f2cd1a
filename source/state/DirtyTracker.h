#pragma once

#include "state/StateSlot.h"

#include <functional>

namespace korvel::state
{
// Follows whether the live parameters still match a slot's baseline. parameterChanged is the fast path: it runs on
// whatever thread changed the parameter, the audio thread included, and neither locks nor allocates. The exact
// recomputation and the baseline capture run on the message thread under the state lock.
class DirtyTracker
{
public:
    // After a baseline is taken, changes reported within this time are the echo of whatever set it.
    static constexpr juce::uint32 suppressionMs = 200;

    struct Notifications
    {
        std::function<void()> stateChanged;         // a change message is due to the window
        std::function<void()> raiseSlotUpdateFlags; // the exact recomputation should run on the next poller tick
    };

    DirtyTracker (const WatchedParameters& watched, Notifications notifications);

    void parameterChanged (const juce::String& parameterId, StateSlot& activeSlot) noexcept;
    void recompute (StateSlot& slot) const;
    void captureBaseline (StateSlot& slot);
    void recomputeSlotDirtyFromTree (StateSlot& slot, const juce::ValueTree& tree) const;

    juce::uint32 suppress() noexcept;
    bool isSuppressed() const noexcept;

    const WatchedParameters& getWatched() const noexcept { return watched; }

private:
    const WatchedParameters& watched;
    Notifications notify;
    std::atomic<juce::uint32> suppressUntil { 0 };
};
} // namespace korvel::state

/*
 * Compares parameter values with a slot's baseline and keeps the outcome twice: a mask with one
 * bit per watched parameter, and a flag that is true when the mask is not zero. parameterChanged
 * updates a single bit and requests recompute, which rebuilds the whole mask. Capturing a baseline
 * clears both and opens a time window in which parameterChanged leaves the marks alone.
 */
#include "state/DirtyTracker.h"

#include "platform/Clock.h"

namespace korvel::state
{
DirtyTracker::DirtyTracker (const WatchedParameters& watchedParameters, Notifications notifications)
    : watched (watchedParameters)
    , notify (std::move (notifications))
{
}

void DirtyTracker::parameterChanged (const juce::String& parameterId, StateSlot& slot) noexcept
{
    // Whatever happens below, the exact recomputation must follow.
    struct RaiseOnExit
    {
        const std::function<void()>& raise;
        ~RaiseOnExit() { raise(); }
    } raiseOnExit { notify.raiseSlotUpdateFlags };

    // An exception leaving a noexcept function would end the process, so it stops here; the
    // requested recomputation still corrects the marks.
    try
    {
        if (platform::millisecondCounter() < suppressUntil.load (std::memory_order_acquire))
            return;

        const auto index = watched.indexOf (parameterId);

        if (index < 0 || watched.parameterAt (index) == nullptr || !slot.hasBaseline.load())
            return;

        const bool match = watched.parameterValuesMatch (index, watched.currentValue (index), slot.baselineAt (index));
        // The shift needs an index below 32. Index 3 gives the bit 8.
        const auto bit = juce::uint32 { 1 } << index;

        auto mask = slot.dirtyMask.load();
        juce::uint32 written = 0;

        // A failed exchange reloads mask, so the bit is applied again to the newest value and
        // other threads' bits survive. With mask 5, a mismatch at index 1 writes 7; a match at
        // index 2 writes 1.
        do
            written = match ? (mask & ~bit) : (mask | bit);
        while (!slot.dirtyMask.compare_exchange_weak (mask, written));

        // The flag follows the mask as it stands, not as this thread left it: another thread may have moved the
        // mask since. Whoever writes the flag last checks that the mask held still meanwhile.
        for (;;)
        {
            const auto settled = slot.dirtyMask.load();
            const bool dirty = settled != 0;
            if (slot.dirty.exchange (dirty) != dirty)
                notify.stateChanged();
            if (slot.dirtyMask.load() == settled)
                break;
        }
    }
    catch (...)
    {
    }
}

void DirtyTracker::recompute (StateSlot& slot) const
{
    if (!slot.hasBaseline.load())
    {
        slot.dirty = false;
        slot.dirtyMask = 0;
        return;
    }

    juce::uint32 mask = 0;

    for (int index = 0; index < watchedCount; ++index)
        if (watched.parameterAt (index) != nullptr
            && !watched.parameterValuesMatch (index, watched.currentValue (index), slot.baselineAt (index)))
            mask |= juce::uint32 { 1 } << index;

    slot.dirtyMask = mask;

    if (slot.dirty.load() == (mask != 0))
        return;

    slot.dirty = mask != 0;
    notify.stateChanged();
}

void DirtyTracker::captureBaseline (StateSlot& slot)
{
    // Comes before the values are read, so echoes arriving during the copy already fall inside the
    // window.
    suppress();

    for (int index = 0; index < watchedCount; ++index)
        slot.baseline[(size_t) index].store (watched.currentValue (index), std::memory_order_relaxed);

    // Set after the values: a thread that sees this store also sees the relaxed writes above.
    slot.hasBaseline = true;
    slot.dirty = false;
    slot.dirtyMask = 0;
}

void DirtyTracker::recomputeSlotDirtyFromTree (StateSlot& slot, const juce::ValueTree& tree) const
{
    bool dirty = false;

    if (slot.hasBaseline.load())
    {
        for (int index = 0; index < watchedCount && !dirty; ++index)
        {
            float stored = 0.0f;
            // A parameter that cannot be read from the tree does not count as changed; the first
            // real mismatch ends the loop.
            dirty = watched.readSlotParamValue (tree, index, stored)
                    && !watched.parameterValuesMatch (index, stored, slot.baselineAt (index));
        }

        slot.dirty = dirty;

        // A dirty result leaves the mask's bits to the next exact recomputation.
        if (!dirty)
            slot.dirtyMask = 0;
    }
    else
    {
        slot.dirty = false;
        slot.dirtyMask = 0;
    }

    notify.stateChanged();
}

// Moves the deadline only forwards and returns the one it found. At 1000 ms with no deadline it
// sets 1200 and returns 0; at 1050 it sets 1250 and returns 1200.
juce::uint32 DirtyTracker::suppress() noexcept
{
    const auto wanted = platform::millisecondCounter() + suppressionMs;
    auto current = suppressUntil.load();

    while (current < wanted && !suppressUntil.compare_exchange_weak (current, wanted))
    {
    }

    return current;
}

bool DirtyTracker::isSuppressed() const noexcept { return platform::millisecondCounter() < suppressUntil.load(); }
} // namespace korvel::state

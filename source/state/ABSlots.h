#pragma once

#include "state/DirtyTracker.h"
#include "state/StateSlot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace korvel::state
{
// The two comparison slots A and B and every operation on them. Exactly one slot is active: the live parameters
// belong to it, and only it is dirty-tracked. Every operation runs on the message thread under the state lock and
// takes the parameter tree's lock second; parameterChanged alone runs on any thread, lock-free.
class ABSlots
{
public:
    ABSlots (juce::AudioProcessorValueTreeState& parameters, juce::CriticalSection& stateLock,
             const DirtyTracker::Notifications& notifications);

    static int clampSlot (int slot) noexcept { return juce::jlimit (0, 1, slot); }

    bool isSlotAActive() const noexcept { return isStateA.load(); }
    int activeSlot() const noexcept { return isSlotAActive() ? 0 : 1; }
    void setActiveSlot (bool slotA) noexcept { isStateA.exchange (slotA); }

    void captureSlotState (juce::MemoryBlock& destination);
    void applySlotState (const juce::MemoryBlock& block);
    void activateSlotA() { activateSlot (0); }
    void activateSlotB() { activateSlot (1); }
    bool getSlotState (int slot, juce::MemoryBlock& destination);
    bool isValidSlotState (const juce::MemoryBlock& block);
    bool storeSlotState (int slot, const juce::MemoryBlock& block);
    void setSlotInfo (int slot, const juce::String& presetPath, bool dirty, bool hasBaseline,
                      const std::vector<float>& baseline);
    bool resetSlotToDefault (int slot);
    bool copySlot (int from, int to);

    juce::String getSlotPresetPath (int slot) const;
    void setSlotPresetPath (int slot, const juce::String& path);
    bool isSlotDirty (int slot) const noexcept { return slots[(size_t) clampSlot (slot)].dirty.load(); }
    bool slotHasBaseline (int slot) const noexcept { return slots[(size_t) clampSlot (slot)].hasBaseline.load(); }
    float getSlotBaselineValue (int slot, int index) const noexcept;
    std::vector<float> getSlotBaseline (int slot) const;

    // The stored block itself, for the host state; the caller holds the state lock.
    juce::MemoryBlock& blockOf (int slot) noexcept { return slots[(size_t) clampSlot (slot)].block; }

    // Dirty tracking of the active slot.
    void parameterChanged (const juce::String& parameterId) noexcept;
    void recomputeSlotDirty (int slot);
    void captureSlotBaseline (int slot);
    void ensureSlotBaseline (int slot);
    juce::uint32 suppressDirtyTracking() noexcept { return tracker.suppress(); }
    bool isDirtyTrackingSuppressed() const noexcept { return tracker.isSuppressed(); }

    // The first prepareToPlay gives the inactive slot the live state, unless a restored host state filled it.
    void seedInactiveSlotOnce();
    void markInactiveSlotSeeded() { inactiveSlotSeeded = true; }
    bool isInactiveSlotSeeded() const { return inactiveSlotSeeded; }

    // Forgets every dirty mark and baseline, as a freshly built processor has none.
    void clearTracking() noexcept;

    const WatchedParameters& getWatched() const noexcept { return watched; }

    // The keyboard-shortcuts switch travels with the slots in the host state. Message thread.
    bool uiShortcutsEnabled = true;

private:
    void activateSlot (int slot);
    bool decodeSlotState (const juce::MemoryBlock& block, juce::ValueTree& tree) const;
    void replaceLiveState (juce::ValueTree tree);

    juce::AudioProcessorValueTreeState& apvts;
    juce::CriticalSection& lock;
    DirtyTracker::Notifications notify;
    WatchedParameters watched;
    DirtyTracker tracker;
    std::array<StateSlot, 2> slots;
    std::atomic<bool> isStateA { true };
    bool inactiveSlotSeeded = false;
};
} // namespace korvel::state

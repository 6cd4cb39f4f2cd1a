#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// One A/B slot as copied by "Copy state": its state block, preset path, dirty mark and baseline.
struct ClipboardSlot
{
    juce::MemoryBlock state;
    juce::String presetPath;
    bool dirty = false;
    bool hasBaseline = false;
    std::vector<float> baselines;
};

// The process-wide clipboard of the A/B state menu, shared by every window of every instance in the host,
// so that a state copied in one instance can be pasted into another. It has its own lock, which may be held
// while the processor's state lock is taken, never the other way round. Message thread only.
class StateClipboard
{
public:
    static StateClipboard& instance();

    ClipboardSlot read() const;

    // Runs fill on the stored record under the clipboard's lock.
    template <typename Fill>
    void write (Fill&& fill)
    {
        const juce::ScopedLock hold (lock);
        fill (slot);
    }

    // Empties the clipboard, as it is when the process starts.
    void clear();

private:
    StateClipboard() = default;

    juce::CriticalSection lock;
    ClipboardSlot slot;
};

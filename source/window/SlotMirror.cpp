/*
 * Keeps the window's copy of the two slots' marks in atomics, so that a parameter callback can
 * update the dirty mark without a lock held here. The copy functions pull values from the
 * processor, while parameterChanged reports only a flip of the active slot's mark. markLocalChange
 * silences those reports for a short time. The preset paths are plain strings and belong to the
 * message thread.
 */
#include "window/SlotMirror.h"

#include "platform/Clock.h"
#include "processing/MURLAPAudioProcessor.h"
#include "window/PresetList.h"

namespace
{
constexpr juce::uint32 localChangeMs = 60;
}

SlotMirror::SlotMirror (MURLAPAudioProcessor& processorToMirror)
    : processor (processorToMirror)
{
}

// The position in this list is also the index of a baseline value: "In" is 0, "Mode" is 7 and
// "Bypass" is 12. Reordering it would pair parameters with the wrong baselines.
const std::array<juce::String, SlotMirror::listenedCount>& SlotMirror::listenedParameterIds()
{
    static const std::array<juce::String, listenedCount> ids {
        "In",     "Out",       "Threshold",           "Tail",      "Reduction", "Debleed", "Hold", "Mode",
        "Mixing", "ScHpfFreq", "ScTransientDesigner", "ScLpfFreq", "Bypass"
    };
    return ids;
}

int SlotMirror::listenedParameterIndex (const juce::String& parameterId)
{
    const auto& ids = listenedParameterIds();
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == parameterId)
            return static_cast<int> (i);
    return -1;
}

int SlotMirror::activeSlot() const { return processor.isSlotAActive() ? 0 : 1; }

// An index outside 0 to 12 is clamped to the nearest end, so it cannot read past the array.
float SlotMirror::baseline (int slot, int i) const
{
    return slotBaselineCopy[index (slot)][static_cast<size_t> (juce::jlimit (0, listenedCount - 1, i))].load (
        std::memory_order_relaxed);
}

bool SlotMirror::parameterChanged (const juce::String& parameterId)
{
    const auto now = korvel::platform::millisecondCounter();
    if (now < localChangeUntil.load (std::memory_order_relaxed))
        return false;
    if (listenedParameterIndex (parameterId) < 0)
        return false;

    // Without a baseline there is nothing to compare with, so the mark stays as it is.
    const auto slot = index (activeSlot());
    if (!slotHasBaselineCopy[slot].load (std::memory_order_relaxed))
        return false;

    const auto dirty = processor.isSlotDirty (static_cast<int> (slot));
    // exchange returns the old mark, so a change from false to true gives true once, and the next
    // call with the same mark gives false.
    return slotDirtyCopy[slot].exchange (dirty) != dirty;
}

void SlotMirror::markLocalChange()
{
    const auto until = korvel::platform::millisecondCounter() + localChangeMs;
    auto current = localChangeUntil.load (std::memory_order_relaxed);
    // The end time only moves later. With 1060 to store, a stored 1055 is replaced and a stored
    // 1062 stays. A failed exchange reloads current, so the test runs again on the newer value.
    while (current < until && !localChangeUntil.compare_exchange_weak (current, until))
    {
    }
}

void SlotMirror::copyMarksFromProcessor (int slot)
{
    const auto s = index (slot);
    for (int i = 0; i < listenedCount; ++i)
        slotBaselineCopy[s][static_cast<size_t> (i)].store (processor.getSlotBaselineValue (static_cast<int> (s), i),
                                                            std::memory_order_relaxed);
    slotDirtyCopy[s].store (processor.isSlotDirty (static_cast<int> (s)), std::memory_order_relaxed);
    slotHasBaselineCopy[s].store (processor.slotHasBaseline (static_cast<int> (s)), std::memory_order_relaxed);
}

void SlotMirror::copyDirtyFromProcessor (int slot)
{
    slotDirtyCopy[index (slot)].store (processor.isSlotDirty (static_cast<int> (index (slot))),
                                       std::memory_order_relaxed);
}

void SlotMirror::copyPathFromProcessor (int slot)
{
    const auto s = index (slot);
    juce::String path;
    {
        // The processor's lock is held just for reading the path; the window's own strings need
        // none.
        const juce::ScopedLock hold (processor.stateLock);
        path = processor.getSlotPresetPath (static_cast<int> (s));
    }
    if (path.isNotEmpty())
        slotPresetPaths[s] = path;
    else if (slotPresetPaths[s].isEmpty())
        slotPresetPaths[s] = defaultPath;
}

void SlotMirror::syncSlotFromProcessor (int slot)
{
    const auto s = index (slot);
    if (slotHasBaselineCopy[s].load (std::memory_order_relaxed))
        return;

    if (slotPresetPaths[s].trim().isEmpty())
        slotPresetPaths[s] = defaultPath;

    {
        // Check and capture share one hold of the lock, so no other holder can set a baseline
        // between them and have it overwritten.
        const juce::ScopedLock hold (processor.stateLock);
        if (!processor.slotHasBaseline (static_cast<int> (s)))
            processor.captureSlotBaseline (static_cast<int> (s));
    }
    copyMarksFromProcessor (slot);
}

juce::String SlotMirror::displayText() const
{
    const auto slot = activeSlot();
    return PresetList::displayText (presetPath (slot), isDirty (slot));
}

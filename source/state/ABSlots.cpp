/*
 * Keeps two parameter states and moves them between stored blocks and the live tree. The active
 * slot's block can lag behind the live parameters, so getSlotState and activateSlot capture the
 * live tree first. storeSlotState decodes a given block, encodes it again and, for the active
 * slot, applies it; resetting and copying build on that and then set path, dirty flag and baseline
 * through setSlotInfo. Methods take the state lock again when they call each other, which the
 * re-entrant juce::CriticalSection allows.
 */
#include "state/ABSlots.h"

#include "state/SlotTree.h"
#include "state/StateGuards.h"

namespace korvel::state
{
// The tracker keeps a reference to watched, so watched has to stay declared before it: it is then
// built first and destroyed last.
ABSlots::ABSlots (juce::AudioProcessorValueTreeState& parameters, juce::CriticalSection& stateLock,
                  const DirtyTracker::Notifications& notifications)
    : apvts (parameters)
    , lock (stateLock)
    , notify (notifications)
    , watched (parameters)
    , tracker (watched, notifications)
{
}

// Leaves the destination as it was when the tree is invalid or gives no XML, so a failed capture
// keeps the earlier block.
void ABSlots::captureSlotState (juce::MemoryBlock& destination)
{
    const juce::ScopedLock sl (lock);
    auto live = apvts.copyState();

    if (!live.isValid())
        return;

    normaliseSlotTree (live);

    if (auto xml = live.createXml())
    {
        destination.reset();
        juce::AudioProcessor::copyXmlToBinary (*xml, destination);
    }
}

void ABSlots::replaceLiveState (juce::ValueTree tree)
{
    // Copied before the replacement, because afterwards the live tree no longer holds the bypass
    // value to keep.
    const auto live = apvts.copyState();

    // The global bypass is the instance's, so the live value survives whatever the slot holds.
    copyParamChild (live, tree, bypassId);
    apvts.replaceState (tree);
    notify.stateChanged();
}

void ABSlots::applySlotState (const juce::MemoryBlock& block)
{
    const juce::ScopedLock sl (lock);
    juce::ValueTree tree;

    // A block that does not decode leaves the live parameters as they are.
    if (decodeSlotBlock (block, tree))
        replaceLiveState (tree);
}

void ABSlots::activateSlot (int slot)
{
    const juce::ScopedLock sl (lock);

    if (activeSlot() == slot)
        return;

    // Edits to the outgoing slot exist only in the live parameters until this capture. Going from
    // A to B, slot 0's block takes the live state, slot 1 becomes active, and slot 1's block is
    // applied.
    captureSlotState (slots[(size_t) activeSlot()].block);
    // Switched before the block is applied, so changes reported meanwhile are compared with the
    // incoming slot's baseline, not the outgoing one's.
    setActiveSlot (slot == 0);
    applySlotState (slots[(size_t) slot].block);
}

bool ABSlots::decodeSlotState (const juce::MemoryBlock& block, juce::ValueTree& tree) const
{
    return decodeSlotBlock (block, tree) && tree.getType() == apvts.state.getType();
}

// Returns whether the destination ends up holding a usable state; it may have been overwritten
// even when the answer is false.
bool ABSlots::getSlotState (int slot, juce::MemoryBlock& destination)
{
    const juce::ScopedLock sl (lock);
    slot = clampSlot (slot);

    if (slot == activeSlot())
    {
        captureSlotState (destination);
    }
    else
    {
        destination = slots[(size_t) slot].block;
        juce::ValueTree tree;

        // A stored block that does not decode is handed out unchanged and then fails the check at
        // the end.
        if (!destination.isEmpty() && decodeSlotBlock (destination, tree))
            encodeTree (tree, destination);
    }

    return isValidSlotState (destination);
}

bool ABSlots::isValidSlotState (const juce::MemoryBlock& block)
{
    const juce::ScopedLock sl (lock);
    juce::ValueTree tree;
    return decodeSlotState (block, tree);
}

bool ABSlots::storeSlotState (int slot, const juce::MemoryBlock& block)
{
    const juce::ScopedLock sl (lock);
    slot = clampSlot (slot);
    juce::ValueTree tree;

    if (!decodeSlotState (block, tree))
        return false;

    // Encoded into a local block first, so a failure here, like one in decoding, leaves the slot
    // untouched.
    juce::MemoryBlock normalised;

    if (!encodeTree (tree, normalised))
        return false;

    auto& target = slots[(size_t) slot];
    target.block = normalised;
    // Judged against the baseline the slot already has, which is why resetSlotToDefault and
    // copySlot call setSlotInfo after storing.
    tracker.recomputeSlotDirtyFromTree (target, tree);
    notify.stateChanged();

    if (slot == activeSlot())
        applySlotState (target.block);

    return true;
}

void ABSlots::setSlotInfo (int slot, const juce::String& presetPath, bool dirty, bool hasBaseline,
                           const std::vector<float>& baseline)
{
    const juce::ScopedLock sl (lock);
    auto& target = slots[(size_t) clampSlot (slot)];

    target.presetPath = presetPath.isEmpty() ? defaultPresetPath : presetPath;
    // Dirty means differing from a baseline, so a slot without one is marked unchanged whatever
    // the caller passes.
    target.dirty = hasBaseline && dirty;

    if (!target.dirty.load())
        target.dirtyMask = 0;

    target.hasBaseline = hasBaseline;

    // Missing entries become 0 and the others are limited to 0..1: a baseline of { 0.4, 1.3 } is
    // kept as 0.4, 1.0, 0, 0 and so on.
    for (size_t index = 0; index < target.baseline.size(); ++index)
        target.baseline[index] = index < baseline.size() ? juce::jlimit (0.0f, 1.0f, baseline[index]) : 0.0f;

    notify.stateChanged();
}

// Works on a copy of the tree; the live parameters follow only when the slot is the active one,
// through storeSlotState.
bool ABSlots::resetSlotToDefault (int slot)
{
    const juce::ScopedLock sl (lock);
    auto tree = apvts.copyState();
    resetTreeToDefaults (tree, apvts);
    normaliseSlotTree (tree);

    juce::MemoryBlock block;

    if (!encodeTree (tree, block))
        return false;

    std::vector<float> baseline ((size_t) watchedCount, 0.0f);

    for (int index = 0; index < watchedCount; ++index)
        watched.readSlotParamValue (tree, index, baseline[(size_t) index]);

    // A normalised tree holds no bypass: it is the instance's and stays as it is through the reset, so the
    // baseline takes it as it stands, or the slot would read as changed while Bypass is on.
    if (const auto bypassIndex = watched.indexOf (bypassId); bypassIndex >= 0)
        baseline[(size_t) bypassIndex] = watched.currentValue (bypassIndex);

    if (!storeSlotState (slot, block))
        return false;

    setSlotInfo (slot, defaultPresetPath, false, true, baseline);
    return true;
}

bool ABSlots::copySlot (int from, int to)
{
    const juce::ScopedLock sl (lock);
    from = clampSlot (from);
    to = clampSlot (to);

    // Compared after clamping, so copying from 1 to 7 is slot 1 onto itself and succeeds without
    // doing anything.
    if (from == to)
        return true;

    juce::MemoryBlock state;

    if (!getSlotState (from, state))
        return false;

    const auto& source = slots[(size_t) from];
    const auto baseline = getSlotBaseline (from);
    const auto path = source.presetPath.trim();
    const bool dirty = source.dirty.load();
    const bool hasBaseline = source.hasBaseline.load();

    if (!storeSlotState (to, state))
        return false;

    // Replaces the verdict storeSlotState reached with the target's old baseline: the copy of a
    // dirty slot is dirty against the same baseline as its source.
    setSlotInfo (to, path.isEmpty() ? defaultPresetPath : path, dirty, hasBaseline, baseline);
    return true;
}

juce::String ABSlots::getSlotPresetPath (int slot) const
{
    const juce::ScopedLock sl (lock);
    return slots[(size_t) clampSlot (slot)].presetPath;
}

void ABSlots::setSlotPresetPath (int slot, const juce::String& path)
{
    const juce::ScopedLock sl (lock);
    slots[(size_t) clampSlot (slot)].presetPath = path;
}

float ABSlots::getSlotBaselineValue (int slot, int index) const noexcept
{
    return slots[(size_t) clampSlot (slot)].baselineAt (juce::jlimit (0, watchedCount - 1, index));
}

std::vector<float> ABSlots::getSlotBaseline (int slot) const
{
    std::vector<float> values;
    values.reserve ((size_t) watchedCount);

    for (int index = 0; index < watchedCount; ++index)
        values.push_back (getSlotBaselineValue (slot, index));

    return values;
}

void ABSlots::parameterChanged (const juce::String& parameterId) noexcept
{
    // The active slot is read from an atomic, so a change arriving during activateSlot counts for
    // whichever slot is active at that moment.
    tracker.parameterChanged (parameterId, slots[(size_t) activeSlot()]);
}

// Compares the live parameters with the baseline, so the result describes the slot only while it
// is active. The same holds for captureSlotBaseline.
void ABSlots::recomputeSlotDirty (int slot)
{
    const juce::ScopedLock sl (lock);
    tracker.recompute (slots[(size_t) clampSlot (slot)]);
}

void ABSlots::captureSlotBaseline (int slot)
{
    const juce::ScopedLock sl (lock);
    tracker.captureBaseline (slots[(size_t) clampSlot (slot)]);
}

void ABSlots::ensureSlotBaseline (int slot)
{
    const juce::ScopedLock sl (lock);

    if (!slotHasBaseline (slot))
        captureSlotBaseline (slot);
}

void ABSlots::seedInactiveSlotOnce()
{
    const juce::ScopedLock sl (lock);

    if (inactiveSlotSeeded)
        return;

    // Subtracting from 1 picks the other slot: 0 gives 1, and 1 gives 0.
    captureSlotState (slots[(size_t) (1 - activeSlot())].block);
    inactiveSlotSeeded = true;
}

void ABSlots::clearTracking() noexcept
{
    for (auto& slot : slots)
        slot.clearTracking();
}
} // namespace korvel::state

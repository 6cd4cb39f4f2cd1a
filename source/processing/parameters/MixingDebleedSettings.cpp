/*
 * Holds the settings as separate atomics, so writers and readers on different threads need no
 * lock. The constructor gives every cutoff and engine value its default, and the setters refuse
 * non-finite numbers and clamp the rest, so a stored value is finite and within its range.
 */
#include "processing/parameters/MixingDebleedSettings.h"

#include <algorithm>
#include <cmath>

MixingDebleedSettings::MixingDebleedSettings() noexcept
{
    resetModeCutoffs();
    for (std::size_t i = 0; i < engineValueCount; ++i)
        newEngineValues[i].store (newEngineDefaults[i], std::memory_order_relaxed);
}

bool MixingDebleedSettings::setNewEngineValue (int index, float value) noexcept
{
    // The index is checked before the cast, since a negative int would become a huge std::size_t.
    // NaN must be refused because std::clamp would pass it through.
    if (index < 0 || index >= (int) engineValueCount || !std::isfinite (value))
        return false;

    const auto i = (std::size_t) index;
    // Index 8 (bodyHz) given 10000 stores 6000. The row's step is not applied.
    newEngineValues[i].store (std::clamp (value, newEngineMinimums[i], newEngineMaximums[i]),
                              std::memory_order_relaxed);
    return true;
}

float MixingDebleedSettings::getNewEngineValue (int index) const noexcept
{
    if (index < 0 || index >= (int) engineValueCount)
        return 0.0f;
    return newEngineValues[(std::size_t) index].load (std::memory_order_relaxed);
}

EngineValues MixingDebleedSettings::getNewEngineValues() const noexcept
{
    EngineValues values {};
    // Each load is separate, so a concurrent write may show up in some fields only.
    for (std::size_t i = 0; i < engineValueCount; ++i)
        values[i] = newEngineValues[i].load (std::memory_order_relaxed);
    return values;
}

bool MixingDebleedSettings::setModeCutoffHz (int mode, float hz) noexcept
{
    if (!std::isfinite (hz))
        return false;
    modeCutoffs[modeIndex (mode)].store (std::clamp (hz, modeCutoffMinimumHz, modeCutoffMaximumHz),
                                         std::memory_order_relaxed);
    return true;
}

float MixingDebleedSettings::getModeCutoffHz (int mode) const noexcept
{
    return modeCutoffs[modeIndex (mode)].load (std::memory_order_relaxed);
}

void MixingDebleedSettings::resetModeCutoffs() noexcept
{
    for (std::size_t i = 0; i < modeCutoffs.size(); ++i)
        modeCutoffs[i].store (modeCutoffDefaults[i], std::memory_order_relaxed);
}

// Mode -1 gives 0 and mode 7 gives 3, so the array access stays in bounds.
std::size_t MixingDebleedSettings::modeIndex (int mode) noexcept { return (std::size_t) std::clamp (mode, 0, 3); }

/*
 * Filters every write to the tuning values, so that readers see only finite numbers within their
 * row's range and callers learn whether anything changed.
 */
#include "processing/parameters/AdvancedTuning.h"

#include <algorithm>
#include <cmath>

bool clampAndStoreTuningValue (std::atomic<float>& target, float value, float lo, float hi) noexcept
{
    // Without this a NaN would fail both comparisons below and be stored as hi.
    if (!std::isfinite (value))
        return false;

    constexpr float sameValueTolerance = 1e-6f;
    const float candidate = value < lo ? lo : std::min (hi, value);
    if (std::abs (target.load (std::memory_order_relaxed) - candidate) <= sameValueTolerance)
        return false;

    target.store (candidate, std::memory_order_relaxed);
    return true;
}

AdvancedTuning::AdvancedTuning() noexcept
{
    for (const auto& row : tuningRows)
        values[index (row.id)].store (row.defaultValue, std::memory_order_relaxed);
}

bool AdvancedTuning::set (TuningId id, float value) noexcept
{
    // Rows are found by position, so the table must keep the enum's order.
    const auto& row = tuningRow (id);
    return clampAndStoreTuningValue (values[index (id)], value, row.minimum, row.maximum);
}

bool AdvancedTuning::setGraphMode (int mode) noexcept
{
    // Any number but 1 becomes 2.
    const int normalised = mode == static_cast<int> (GraphMode::first) ? mode : static_cast<int> (GraphMode::second);
    return graphMode.exchange (normalised) != normalised;
}

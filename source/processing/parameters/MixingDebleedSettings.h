#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The per-instance settings of the NEW de-bleed engine of the MIXING path: its switch, the SNARE + switch, a band
// split cutoff per mode and eleven engine values. They are saved with the instance, outside presets and A/B slots.
// The message thread writes them; the audio thread reads each field once per chunk, relaxed and tear-free.

enum class EngineValue
{
    attackProtect,
    wirePct,
    cleanupPct,
    bleedMemory,
    bleedReject,
    releaseShape,
    punchPct,
    bodyAmount,
    bodyHz,
    bodyHold,
    bodyRelease,
    count
};

constexpr std::size_t engineValueCount = static_cast<std::size_t> (EngineValue::count);

// One engine value: its key in the saved state, the caption of its knob, default, range, step, unit and tooltip.
struct EngineValueRow
{
    EngineValue id;
    std::string_view key;
    std::string_view caption;
    float defaultValue;
    float minimum;
    float maximum;
    float step;
    std::string_view unit;
    std::string_view description;
};

// clang-format off
inline constexpr std::array<EngineValueRow, engineValueCount> engineValueRows { {
    { EngineValue::attackProtect, "attackProtect", "PROTECT ms",   8.0f,   1.0f,   100.0f,  0.01f, "ms",
      "Protected attack after the gate completes its fixed 3 ms pre-opening." },
    { EngineValue::wirePct,       "wirePct",       "WIRE %",       75.0f,  0.0f,   100.0f,  1.0f,  "%",
      "Retain a short portion of snare wire. Zero gives a drier crack/body; higher values retain more wire." },
    { EngineValue::cleanupPct,    "cleanupPct",    "CLEAN %",      125.0f, 0.0f,   200.0f,  1.0f,  "%",
      "Scale post-attack Debleed depth without lowering the clean initial transient." },
    { EngineValue::bleedMemory,   "bleedMemory",   "MEMORY ms",    100.0f, 10.0f,  500.0f,  1.0f,  "ms",
      "Time used to estimate persistent high-band wash before the accepted hit." },
    { EngineValue::bleedReject,   "bleedReject",   "REJECT %",     10.0f,  0.0f,   100.0f,  1.0f,  "%",
      "Suppress persistent wash within the protected hit; new transient energy is retained." },
    { EngineValue::releaseShape,  "releaseShape",  "SHAPE %",      50.0f,  0.0f,   100.0f,  1.0f,  "%",
      "High-band decay shape. Hold on the main panel sets its duration." },
    { EngineValue::punchPct,      "punchPct",      "PUNCH %",      0.0f,   0.0f,   100.0f,  1.0f,  "%",
      "Recover lower high-band attack for the first 2 ms of an accepted hit. Zero preserves the reference sound; higher values may admit more bleed." },
    { EngineValue::bodyAmount,    "bodyAmount",    "BODY %",       0.0f,   0.0f,   100.0f,  1.0f,  "%",
      "Recover attenuated body after accepted hits. Zero is neutral. No band gain above unity." },
    { EngineValue::bodyHz,        "bodyHz",        "BODY Hz",      800.0f, 150.0f, 6000.0f, 1.0f,  "Hz",
      "Upper body frequency, limited internally to the NEW CutHz frequency." },
    { EngineValue::bodyHold,      "bodyHold",      "BODY HOLD",    30.0f,  0.0f,   150.0f,  1.0f,  "ms",
      "Body retention after an accepted onset, in milliseconds." },
    { EngineValue::bodyRelease,   "bodyRelease",   "BODY RELEASE", 80.0f,  5.0f,   300.0f,  1.0f,  "ms",
      "Exponential return to the normal gate. Time constant in milliseconds." },
} };
// clang-format on

using EngineValues = std::array<float, engineValueCount>;

namespace detail
{
template <typename Field>
constexpr EngineValues engineValueColumn (Field field)
{
    EngineValues column {};
    for (std::size_t i = 0; i < engineValueCount; ++i)
        column[i] = engineValueRows[i].*field;
    return column;
}
} // namespace detail

inline constexpr EngineValues newEngineDefaults = detail::engineValueColumn (&EngineValueRow::defaultValue);
inline constexpr EngineValues newEngineMinimums = detail::engineValueColumn (&EngineValueRow::minimum);
inline constexpr EngineValues newEngineMaximums = detail::engineValueColumn (&EngineValueRow::maximum);

// The engine's band split per mode, Basic, Kick, Snare and Toms.
inline constexpr std::array<float, 4> modeCutoffDefaults { 1500.0f, 300.0f, 1500.0f, 800.0f };
inline constexpr float modeCutoffMinimumHz = 250.0f;
inline constexpr float modeCutoffMaximumHz = 6000.0f;

class MixingDebleedSettings
{
public:
    MixingDebleedSettings() noexcept;

    bool isEnabled() const noexcept { return enabled.load (std::memory_order_relaxed); }
    void setEnabled (bool on) noexcept { enabled.store (on, std::memory_order_relaxed); }
    bool isSnarePlusEnabled() const noexcept { return snarePlus.load (std::memory_order_relaxed); }
    void setSnarePlus (bool on) noexcept { snarePlus.store (on, std::memory_order_relaxed); }

    // Refused (returning false) for an index of 11 or more or a non-finite value; otherwise stored clamped.
    bool setNewEngineValue (int index, float value) noexcept;
    // 0 for an index outside 0 to 10.
    float getNewEngineValue (int index) const noexcept;
    EngineValues getNewEngineValues() const noexcept;

    // mode is 0 to 3; other values are taken as the nearest of them.
    bool setModeCutoffHz (int mode, float hz) noexcept;
    float getModeCutoffHz (int mode) const noexcept;
    void resetModeCutoffs() noexcept;

private:
    static std::size_t modeIndex (int mode) noexcept;

    std::atomic<bool> enabled { true };
    std::atomic<bool> snarePlus { true };
    std::array<std::atomic<float>, 4> modeCutoffs;
    std::array<std::atomic<float>, engineValueCount> newEngineValues;
};

// What the engines report to the window: the high-band reduction and the late-onset count of the last chunk
// processed with MIXING. Written by the audio thread, read by the window's timer.
struct EngineReadouts
{
    std::atomic<float> hfReductionReadoutDb { 0.0f };
    std::atomic<std::int64_t> lateOnsetReadout { 0 };
};

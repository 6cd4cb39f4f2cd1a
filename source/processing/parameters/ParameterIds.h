#pragma once

#include <array>
#include <cstddef>

namespace korvel::params
{
// The 14 host parameters, in the order the audio thread reads their raw values.
enum class ParameterId
{
    in,
    out,
    threshold,
    tail,
    reduction,
    debleed,
    hold,
    mode,
    mixing,
    scHpfFreq,
    scLpfFreq,
    scTransientDesigner,
    bypass,
    advancedPanelVisible
};

inline constexpr std::size_t parameterCount = 14;

// The identifiers hosts, presets and saved states know the parameters by, indexed by ParameterId.
inline constexpr std::array<const char*, parameterCount> parameterIdentifiers {
    "In",   "Out",    "Threshold", "Tail",      "Reduction",           "Debleed", "Hold",
    "Mode", "Mixing", "ScHpfFreq", "ScLpfFreq", "ScTransientDesigner", "Bypass",  "AdvancedPanelVisible",
};

constexpr const char* identifierOf (ParameterId id) noexcept
{
    return parameterIdentifiers[static_cast<std::size_t> (id)];
}
constexpr std::size_t indexOf (ParameterId id) noexcept { return static_cast<std::size_t> (id); }

// The 13 parameters that the A/B comparison watches for changes. A parameter's place in this list is its bit in
// the dirty masks and its index among the stored baselines, so the order is part of the saved state.
inline constexpr std::size_t watchedParameterCount = 13;
inline constexpr std::array<ParameterId, watchedParameterCount> watchedParameterOrder {
    ParameterId::in,
    ParameterId::out,
    ParameterId::threshold,
    ParameterId::tail,
    ParameterId::reduction,
    ParameterId::debleed,
    ParameterId::hold,
    ParameterId::mode,
    ParameterId::mixing,
    ParameterId::scHpfFreq,
    ParameterId::scTransientDesigner,
    ParameterId::scLpfFreq,
    ParameterId::bypass,
};
} // namespace korvel::params

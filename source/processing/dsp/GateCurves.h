#pragma once

#include "processing/dsp/Rounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

// Small pure functions shared by the gate's stages: fuzzy ramps used as feature tests, two interpolated curve
// tables, the Debleed mappings and the split of the Tail time. All are safe on the audio thread and allocate nothing.
namespace korvel::dsp
{
// Single-precision guards against division by zero, as the feature tests were tuned with them.
constexpr float spanGuard = 1e-6f;
constexpr float ratioGuard = 1e-9f;

namespace detail
{
inline float linearRamp (float offset, float span) noexcept
{
    const float r = offset / std::max (span, spanGuard);
    return r < 0.0f ? 0.0f : (1.0f < r ? 1.0f : r);
}
} // namespace detail

inline float risingRamp01 (float x, float lo, float hi) noexcept { return detail::linearRamp (x - lo, hi - lo); }
inline float fallingRamp01 (float x, float lo, float hi) noexcept { return detail::linearRamp (hi - x, hi - lo); }

// a / b compared with a rising ramp from lo to hi.
inline float ratioRisingRamp01 (float a, float b, float lo, float hi) noexcept
{
    return risingRamp01 (a / std::max (b, ratioGuard), lo, hi);
}

// a / b compared with a falling ramp: 1 at or below lo, 0 at or above hi.
inline float ratioFallingRamp01 (float a, float b, float hi, float lo) noexcept
{
    return fallingRamp01 (a / std::max (b, ratioGuard), lo, hi);
}

// 0 outside (a, d), 1 on [b, c], linear flanks between.
inline float trapezoid01 (float x, float a, float b, float c, float d) noexcept
{
    if (x <= a || x >= d)
        return 0.0f;
    if (x < b)
        return detail::linearRamp (x - a, b - a);
    if (x > c)
        return detail::linearRamp (d - x, d - c);
    return 1.0f;
}

// 6x^5 - 15x^4 + 10x^3 and (1 - cos(pi x)) / 2 on [0, 1], read from 512-entry tables.
float smootherStep01 (float x) noexcept;
float raisedCosine01 (float x) noexcept;

// 0 % splits at 3 kHz, 50 % at 1.5 kHz, 75 % and above at 750 Hz.
float debleedPercentToCutoffHz (float percent) noexcept;
// Four segments of 25 % that add 7 dB each: 100 % reduces the high band by 28 dB.
float debleedPercentToDepth (float percent) noexcept;

enum class GateMode
{
    basic = 0,
    kick = 1,
    snare = 2,
    toms = 3
};

// Any value outside 1 to 3 plays as Basic.
GateMode gateModeFromIndex (int mode) noexcept;

// A per-mode constant, read with the mode of the chunk.
template <typename T>
struct PerMode
{
    T basic, kick, snare, toms;

    constexpr T operator[] (GateMode mode) const noexcept
    {
        switch (mode)
        {
            case GateMode::kick:
                return kick;
            case GateMode::snare:
                return snare;
            case GateMode::toms:
                return toms;
            case GateMode::basic:
                break;
        }
        return basic;
    }
};

struct TailSplit
{
    float holdPartMs;
    float releaseMs;
};

// The Tail knob sets both how long the gate holds after a hit and the time constant of its release.
TailSplit splitTailTime (float tailMs, int mode) noexcept;

// exp() of an argument that seldom changes from one chunk to the next.
class ExpCache
{
public:
    float evaluate (double x) noexcept
    {
        if (!(x == argument))
        {
            argument = x;
            result = (float) std::exp (x);
        }
        return result;
    }

private:
    double argument = std::numeric_limits<double>::quiet_NaN();
    float result = 0.0f;
};

// A cutoff counts as moved once it is more than a hundredth of a hertz away.
constexpr bool cutoffMoved (float a, float b) noexcept { return std::abs (a - b) > 0.01f; }

// juce::Decibels::decibelsToGain with its -100 dB floor, without pulling JUCE into every stage.
inline float decibelsToGain (float dB) noexcept { return dB > -100.0f ? std::pow (10.0f, dB * 0.05f) : 0.0f; }

// 10^(dB / 20) with the same floor. Dividing by 20 rounds otherwise than multiplying by 0.05f, so now and then a
// gain differs from decibelsToGain's in its last bit. The high-band gains of the de-bleed stage, the engines' depth
// and the detector EQ's peak bands are worked out this way.
inline float decibelsToGainDividingBy20 (float dB) noexcept
{
    return dB <= -100.0f ? 0.0f : std::pow (10.0f, dB / 20.0f);
}

template <typename T>
constexpr T clamp (T x, T lo, T hi) noexcept
{
    return x < lo ? lo : (hi < x ? hi : x);
}
} // namespace korvel::dsp

/*
 * Provides the gate's shared shapes and control mappings: two S-curves read from tables, the
 * Debleed percentage turned into a cutoff and a depth, and the Tail time split into hold and
 * release. One table is a compile-time constant and the other is built on the first call to
 * raisedCosine01, so that call belongs outside the audio thread.
 */
#include "processing/dsp/GateCurves.h"

#include <algorithm>

namespace korvel::dsp
{
namespace
{
constexpr int curveTableSize = 512;
constexpr int lastCurveEntry = curveTableSize - 1;
using CurveTable = std::array<float, curveTableSize>;

constexpr CurveTable makeSmootherStepTable()
{
    CurveTable table {};
    for (int i = 0; i < curveTableSize; ++i)
    {
        const double x = (double) i / lastCurveEntry;
        table[(size_t) i] = (float) (x * x * x * (x * (x * 6.0 - 15.0) + 10.0));
    }
    return table;
}

constexpr CurveTable smootherStepTable = makeSmootherStepTable();

float lookUp (const CurveTable& table, float x) noexcept
{
    // Written as a negation so that NaN, too, ends at the first entry instead of reaching the
    // integer conversion.
    if (!(x > 0.0f))
        return table[0];

    const float p = std::min (x, 1.0f) * (float) lastCurveEntry;
    // The index stops one short of the last entry so that its right neighbour exists. For x = 1
    // that gives i = 510 with a fraction of 1, which is exactly the last entry.
    const int i = std::clamp ((int) p, 0, lastCurveEntry - 1);
    const auto lower = table[(size_t) i];
    return lower + (table[(size_t) i + 1] - lower) * (p - (float) i);
}

} // namespace

float smootherStep01 (float x) noexcept { return lookUp (smootherStepTable, x); }

float raisedCosine01 (float x) noexcept
{
    static const CurveTable table = []
    {
        constexpr float pi = 3.1415927f;
        CurveTable t {};
        for (int i = 0; i < curveTableSize; ++i)
            t[(size_t) i] = (1.0f - std::cos (pi * (float) i / (float) lastCurveEntry)) / 2.0f;
        return t;
    }();
    return lookUp (table, x);
}

float debleedPercentToCutoffHz (float percent) noexcept
{
    // Linear between the corner points: 25 % gives 2250 Hz and 60 % gives 1200 Hz.
    const float a = clamp (percent, 0.0f, 100.0f);
    if (a <= 50.0f)
        return 3000.0f - 1500.0f * a / 50.0f;
    if (a <= 75.0f)
        return 1500.0f - 750.0f * (a - 50.0f) / 25.0f;
    return 750.0f;
}

float debleedPercentToDepth (float percent) noexcept
{
    constexpr float segmentPercent = 25.0f;
    constexpr float segmentDb = 7.0f;
    // 60 % lies 10 points into the third segment: 14 + 7 x 10 / 25 = 16.8 dB.
    const float a = clamp (percent, 0.0f, 100.0f);
    if (a <= 25.0f)
        return segmentDb * a / segmentPercent;
    if (a <= 50.0f)
        return segmentDb + segmentDb * (a - 25.0f) / segmentPercent;
    if (a <= 75.0f)
        return 2.0f * segmentDb + segmentDb * (a - 50.0f) / segmentPercent;
    return 3.0f * segmentDb + segmentDb * (a - 75.0f) / segmentPercent;
}

GateMode gateModeFromIndex (int mode) noexcept
{
    return mode >= 1 && mode <= 3 ? static_cast<GateMode> (mode) : GateMode::basic;
}

TailSplit splitTailTime (float tailMs, int mode) noexcept
{
    // A kick rings shorter than its tail setting suggests, a tom longer.
    constexpr PerMode<float> releaseScale { .basic = 1.0f, .kick = 0.65f, .snare = 1.0f, .toms = 1.35f };
    constexpr PerMode<float> releaseOffsetMs { .basic = 0.0f, .kick = 0.0f, .snare = 0.0f, .toms = 10.0f };
    const auto gateMode = gateModeFromIndex (mode);

    const float t = std::max (tailMs, 5.0f);
    if (t <= 30.0f)
    {
        // Short tails ignore the mode: 30 ms splits into 6 ms of hold and 24 ms of release, 5 ms
        // into 1 and 4.
        const float hold = std::max (0.2f * t, 1.0f);
        return { hold, std::max (t - hold, 4.0f) };
    }
    const float hold = std::max (0.52f * t, 5.0f);
    // The 15 ms are added after the lower limit, so the release lasts at least 25 ms here. A tail
    // of 100 ms gives 48.8 ms for a kick and 90.4 ms for toms.
    const float release = std::max ((t * releaseScale[gateMode] + releaseOffsetMs[gateMode]) * 0.52f, 10.0f) + 15.0f;
    return { hold, release };
}
} // namespace korvel::dsp

/*
 * Maps decibels to heights and back along two straight segments that meet at the knee, using the
 * same constants in both directions.
 */
#include "toolkit/waveform/WaveformScale.h"

#include <algorithm>

using namespace WaveformScale;

namespace
{
// At least 1, so a collapsed or inverted range never yields a zero or negative height to divide
// by.
float spanOf (float top, float bottom) { return std::max (bottom - top, 1.0f); }
} // namespace

// Between 0 and 100, -10 dB lies halfway down the upper part at 35, and -40 dB halfway down the
// lower part at 70 + 15 = 85.
float dbToWaveformY (float dB, float top, float bottom)
{
    const auto span = spanOf (top, bottom);
    const auto upper = upperShare * span;

    if (dB < floorDb)
        return bottom;

    const auto d = std::min (dB, topDb);

    if (d >= kneeDb)
        return top + (-d / -kneeDb) * upper;

    return top + upper + ((kneeDb - d) / (kneeDb - floorDb)) * (span - upper);
}

// Runs the same segments backwards, so a height of 35 between 0 and 100 gives -10 dB again.
float waveformYToDb (float y, float top, float bottom)
{
    const auto c = std::clamp (y, top, std::max (top, bottom));
    const auto span = spanOf (top, bottom);
    const auto upper = upperShare * span;

    if (c <= top + upper)
        return std::clamp (-(c - top) / std::max (upper, 0.000001f) * -kneeDb, kneeDb, topDb);

    return std::clamp (kneeDb - (c - top - upper) / std::max (span - upper, 0.000001f) * (kneeDb - floorDb), floorDb,
                       kneeDb);
}

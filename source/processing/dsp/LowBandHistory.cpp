/*
 * Measures how strongly the recent history repeats itself, by thinning it out, removing its mean
 * and comparing it with delayed copies of itself.
 */
#include "processing/dsp/LowBandHistory.h"

#include <algorithm>
#include <cmath>

namespace korvel::dsp
{
float LowBandHistory::measurePeriodicity (int sampleRate, float loHz, float hiHz) const noexcept
{
    constexpr int minimumHistory = 64;
    constexpr int decimation = 4;
    if (count < minimumHistory)
        return 0.0f;

    // A full history gives 64 points spanning 256 samples. Below 128 samples the floor of 32
    // points reaches slots not yet pushed, which hold zeros.
    const int n = std::max (32, std::min (count, 256) / decimation);
    std::array<double, 64> x {};
    const int newest = (position - 1 + capacity) % capacity;
    double mean = 0.0;
    for (int j = 0; j < n; ++j)
    {
        const int index = ((newest - decimation * (n - 1 - j)) % capacity + capacity) % capacity;
        x[(size_t) j] = values[(size_t) index];
        mean += x[(size_t) j];
    }
    mean /= n;

    double energy = 0.0;
    for (int j = 0; j < n; ++j)
    {
        x[(size_t) j] -= mean;
        energy += x[(size_t) j] * x[(size_t) j];
    }
    // Silence or a constant level leaves no energy to divide by.
    if (energy < 1e-12)
        return 0.0f;

    const int decimatedRate = std::max (1, sampleRate / decimation);
    // At 48000 Hz the decimated rate is 12000, so 200 to 400 Hz means lags 60 down to 30.
    const int maxLag = std::min (n - 2, std::max (2, (int) std::floor (decimatedRate / (double) loHz)));
    const int minLag = std::max (2, std::min (maxLag - 1, (int) std::floor (decimatedRate / (double) hiHz)));

    double best = 0.0;
    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        double r = 0.0;
        for (int j = 0; j < n - lag; ++j)
            r += x[(size_t) (lag + j)] * x[(size_t) j];
        best = std::max (best, r / energy);
    }
    return (float) std::clamp (best, 0.0, 1.0);
}
} // namespace korvel::dsp

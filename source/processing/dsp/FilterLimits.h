#pragma once

#include <algorithm>

namespace korvel::dsp
{
// No filter is tuned above 0.49 x fs: at low sample rates a 20 kHz cutoff would otherwise sit past Nyquist and
// turn the filter unstable. At 44.1 kHz and above nothing the controls can reach is affected.
inline float limitToNyquist (float hz, double sampleRate) noexcept
{
    return std::min (hz, (float) (0.49 * sampleRate));
}
} // namespace korvel::dsp

#pragma once

#include <cmath>

namespace korvel::dsp
{
// Halves away from zero, the rounding every sample count, pixel and percentage here follows. juce::roundToInt is no
// substitute: it takes halves to the even neighbour, so a sample count such as 600.5 would come out one short.
inline int roundHalfAwayFromZero (double x) noexcept { return (int) std::lround (x); }
} // namespace korvel::dsp

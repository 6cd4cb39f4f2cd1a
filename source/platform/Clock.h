#pragma once

#include "platform/Replaceable.h"

#include <juce_core/juce_core.h>

namespace korvel::platform
{
// The two clocks the interface and the state code time things with: a millisecond counter that wraps after
// 49.7 days (the multimedia clock on Windows) and a high-resolution counter for smooth animation (the
// performance counter on Windows). Safe on any thread.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual juce::uint32 millisecondCounter() const noexcept = 0;
    virtual double highResolutionMilliseconds() const noexcept = 0;

    static Clock& system();
};

using Clocks = Replaceable<Clock>;

inline juce::uint32 millisecondCounter() noexcept { return Clocks::get().millisecondCounter(); }
inline double highResolutionMilliseconds() noexcept { return Clocks::get().highResolutionMilliseconds(); }
} // namespace korvel::platform

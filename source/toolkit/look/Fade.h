#pragma once

#include <juce_core/juce_core.h>

namespace KorUI
{
// The interface's one easing: 250 ms along the smoothstep curve t * t * (3 - 2t). Times are the framework's
// 32-bit millisecond counter and are subtracted unsigned, so a counter that wraps during a fade does no harm.
class SmoothstepFade
{
public:
    static constexpr juce::uint32 durationMs = 250;

    void start (float fromValue, float toValue, juce::uint32 nowMs) noexcept
    {
        from = fromValue;
        to = toValue;
        startMs = nowMs;
    }

    float valueAt (juce::uint32 nowMs) const noexcept
    {
        const auto t = progressAt (nowMs);
        return from + (to - from) * t * t * (3.0f - 2.0f * t);
    }

    bool finishedAt (juce::uint32 nowMs) const noexcept { return progressAt (nowMs) >= 1.0f; }

    float target() const noexcept { return to; }

private:
    float progressAt (juce::uint32 nowMs) const noexcept
    {
        return juce::jlimit (0.0f, 1.0f, (float) (nowMs - startMs) / (float) durationMs);
    }

    float from = 0.0f, to = 0.0f;
    juce::uint32 startMs = 0;
};
} // namespace KorUI

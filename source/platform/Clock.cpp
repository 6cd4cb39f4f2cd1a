#include "platform/Clock.h"

namespace korvel::platform
{
namespace
{
// JUCE reads timeGetTime and QueryPerformanceCounter on Windows, and the monotonic clock elsewhere.
class SystemClock final : public Clock
{
public:
    juce::uint32 millisecondCounter() const noexcept override { return juce::Time::getMillisecondCounter(); }
    double highResolutionMilliseconds() const noexcept override { return juce::Time::getMillisecondCounterHiRes(); }
};
} // namespace

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}
} // namespace korvel::platform

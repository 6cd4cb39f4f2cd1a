/*
 * Checks that a scoped replacement serves the clock functions until its scope ends, and that tests
 * see an application-data folder other than the system's.
 */
#include "platform/AppDataFolder.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace
{
class StoppedClock final : public korvel::platform::Clock
{
public:
    // Only 295 below the largest 32-bit value, 4'294'967'295.
    juce::uint32 millisecondCounter() const noexcept override { return 4'294'967'000u; }
    double highResolutionMilliseconds() const noexcept override { return 12.5; }
};

TEST (Platform, AStandInServesUntilItsScopeEndsAndNestsWithOthers)
{
    using korvel::platform::Clocks;
    auto* system = &korvel::platform::Clock::system();
    EXPECT_EQ (&Clocks::get(), system);

    StoppedClock outer, inner;
    {
        const Clocks::ScopedReplacement useOuter (outer);
        EXPECT_EQ (korvel::platform::millisecondCounter(), 4'294'967'000u);
        {
            // Replacements end in reverse order of their creation, so leaving this scope must
            // bring back outer, not the system clock; only the end of the outer scope brings that
            // back.
            const Clocks::ScopedReplacement useInner (inner);
            EXPECT_EQ (&Clocks::get(), &inner);
        }
        EXPECT_EQ (&Clocks::get(), &outer);
        EXPECT_EQ (korvel::platform::highResolutionMilliseconds(), 12.5);
    }
    EXPECT_EQ (&Clocks::get(), system);
}

// Every test runs with an application-data folder of its own, never the user's.
TEST (Platform, TestsNeverSeeTheRealApplicationDataFolder)
{
    const auto real = korvel::platform::AppDataFolder::system().folder();
    const auto seen = korvel::platform::applicationDataFolder();
    EXPECT_NE (seen, real);
    EXPECT_TRUE (seen.isDirectory());
}
} // namespace

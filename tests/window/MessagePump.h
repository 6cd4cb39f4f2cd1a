#pragma once

#include <juce_events/juce_events.h>

namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace testing_support
{
// Runs the message loop of the test's message thread for a while, so that posted calls, timers, component
// animations and window-manager events are delivered as they would be in a host.
inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (!juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// Runs the message loop until the condition holds or the time is up; returns the condition.
template <typename Condition>
bool pumpUntil (Condition&& condition, int timeoutMilliseconds = 2000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;
    while (!condition() && juce::Time::getMillisecondCounterHiRes() < end)
        if (!juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    return condition();
}
} // namespace testing_support

#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace korvel::rt
{
// Carries requests from any thread, the audio thread above all, to the message thread. A requester only stores
// true into an atomic flag; a timer on the message thread takes the flag every tick and, when it was raised, runs
// the callback once. Any number of requests between two ticks give one run, and nothing is posted or locked on
// the requesting side.
class MessageThreadPoller : private juce::Timer
{
public:
    static constexpr int intervalMs = 16;

    explicit MessageThreadPoller (std::function<void()> callbackToRun);
    ~MessageThreadPoller() override;

    // Any thread. Call it after raising the owner's own, more specific flags, so that the callback finds them.
    void request() noexcept { pending.store (true, std::memory_order_release); }

    // Message thread. The owner starts the poller once its own construction is complete.
    void start() { startTimer (intervalMs); }
    void stop() noexcept;

    bool isRequested() const noexcept { return pending.load (std::memory_order_acquire); }

    // Runs one tick now; the timer calls it every interval. Public so that tests need not wait for the timer.
    void poll();

private:
    void timerCallback() override { poll(); }

    std::function<void()> callback;
    std::atomic<bool> pending { false };
};
} // namespace korvel::rt

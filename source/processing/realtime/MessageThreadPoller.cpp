#include "processing/realtime/MessageThreadPoller.h"

namespace korvel::rt
{
MessageThreadPoller::MessageThreadPoller (std::function<void()> callbackToRun)
    : callback (std::move (callbackToRun))
{
}

MessageThreadPoller::~MessageThreadPoller() { stop(); }

void MessageThreadPoller::stop() noexcept
{
    stopTimer();
    pending.store (false, std::memory_order_release);
}

void MessageThreadPoller::poll()
{
    // The flag is cleared before the callback runs, so a request raised during the callback is served on the
    // next tick rather than lost.
    if (pending.exchange (false, std::memory_order_acq_rel) && callback)
        callback();
}
} // namespace korvel::rt

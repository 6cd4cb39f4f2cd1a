/*
 * Drives MessageThreadPoller by calling poll() by hand, so that each call stands for one tick and
 * the callback's runs can be counted exactly.
 */
#include "processing/realtime/MessageThreadPoller.h"

#include <gtest/gtest.h>

namespace
{
using korvel::rt::MessageThreadPoller;

TEST (MessageThreadPoller, ABurstOfRequestsRunsTheCallbackOnce)
{
    int runs = 0;
    MessageThreadPoller poller ([&runs] { ++runs; });

    poller.poll();
    EXPECT_EQ (runs, 0);

    for (int i = 0; i < 10; ++i)
        poller.request();
    poller.poll();
    poller.poll();
    EXPECT_EQ (runs, 1);
}

TEST (MessageThreadPoller, ARequestFromInsideTheCallbackRunsOnTheNextTick)
{
    int runs = 0;
    // The callback needs the poller that is built from it, so it reaches it through a pointer set
    // after construction and before the first poll.
    MessageThreadPoller* self = nullptr;
    MessageThreadPoller poller (
        [&]
        {
            if (++runs == 1)
                self->request();
        });
    self = &poller;

    poller.request();
    poller.poll();
    EXPECT_EQ (runs, 1);
    // The request was cleared before the callback ran; clearing it afterwards would lose the one
    // made inside.
    EXPECT_TRUE (poller.isRequested());
    poller.poll();
    EXPECT_EQ (runs, 2);
}

TEST (MessageThreadPoller, StoppingDropsWhatWasRequested)
{
    int runs = 0;
    {
        MessageThreadPoller poller ([&runs] { ++runs; });
        poller.start();
        poller.request();
        poller.stop();
        EXPECT_FALSE (poller.isRequested());
        poller.poll();
    }
    EXPECT_EQ (runs, 0);
}
} // namespace

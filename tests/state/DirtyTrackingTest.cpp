/*
 * Checks when the active slot counts as changed from its captured baseline. Two paths decide this:
 * a fast one that runs inside the parameter callback, and an exact recomputation that
 * handleAsyncUpdate() runs later. Values are rounded before they are compared, and for a set time
 * after a capture the fast path ignores changes. The tests set the time by a manual clock and call
 * the exact pass themselves, so nothing depends on real timing.
 */
#include "StateTestSupport.h"
#include "support/AudioThreadAllocations.h"

#include <thread>

namespace
{
using namespace state_testing;

class DirtyTracking : public ::testing::Test
{
protected:
    // Captures a baseline and moves the clock past the suppression time. Without that step the
    // fast path would ignore the first change of each test.
    void SetUp() override
    {
        processor.captureSlotBaseline (0);
        clock.advance (korvel::state::DirtyTracker::suppressionMs);
    }

    // Sets a parameter from a normalised value, as a host's automation would.
    void setNormalised (const juce::String& id, float value)
    {
        parameter (processor, id).setValueNotifyingHost (value);
    }

    // The clock is declared before the processor, so it exists first and is destroyed after it.
    TemporaryAppData appData;
    ManualClock clock;
    MURLAPAudioProcessor processor;
};

TEST_F (DirtyTracking, ValuesThatLookTheSameOnScreenMatch)
{
    struct Case
    {
        const char* id;
        float baseline, moved;
        bool dirty;
    };

    // Threshold and In compare at two decimals, Tail and Reduction at whole numbers.
    const Case cases[] = {
        { "Threshold", -24.001f, -23.996f, false }, // both read -24.00
        { "Tail", 100.4f, 100.6f, true },           // 100 against 101
        { "Reduction", -60.2f, -59.8f, false },     // both -60
        { "In", 1.0f, 1.01f, true },
    };

    // Each case captures a baseline of its own and waits out the suppression again, so the cases
    // do not affect each other.
    for (const auto& c : cases)
    {
        setReal (processor, c.id, c.baseline);
        processor.captureSlotBaseline (0);
        clock.advance (korvel::state::DirtyTracker::suppressionMs);

        setReal (processor, c.id, c.moved);
        // The fast path answers first; the exact pass below must come to the same result.
        EXPECT_EQ (processor.isSlotDirty (0), c.dirty) << c.id << " " << c.baseline << " to " << c.moved;
        processor.handleAsyncUpdate();
        EXPECT_EQ (processor.isSlotDirty (0), c.dirty) << "exact: " << c.id << " " << c.baseline << " to " << c.moved;
    }
}

TEST (DirtyTrackingRounding, HalvesGoToTheEvenNeighbour)
{
    using korvel::state::WatchedParameters;
    // 2.5 and 3.5 lie halfway and go to the even 2 and 4. 0.125 is exact in binary, so at two
    // decimals it is a true half as well and gives 0.12.
    EXPECT_EQ (WatchedParameters::roundForCompare ("Hold", 2.5), 2.0);
    EXPECT_EQ (WatchedParameters::roundForCompare ("Hold", 2.4), 2.0);
    EXPECT_EQ (WatchedParameters::roundForCompare ("Hold", 3.5), 4.0);
    EXPECT_EQ (WatchedParameters::roundForCompare ("Threshold", -24.004), -24.0);
    EXPECT_EQ (WatchedParameters::roundForCompare ("Out", 0.125), 0.12);
}

TEST_F (DirtyTracking, TheAdvancedPanelSwitchIsNotTracked)
{
    setReal (processor, "AdvancedPanelVisible", 1.0f);
    processor.handleAsyncUpdate();
    EXPECT_FALSE (processor.isSlotDirty (0));
}

TEST_F (DirtyTracking, EchoesOfABaselineAreIgnoredButTheExactPassCatchesRealChanges)
{
    // The clock is not advanced after this capture, so the change of Hold falls inside the
    // suppression time. The exact pass compares the values whatever the time.
    processor.captureSlotBaseline (0);
    setReal (processor, "Hold", 300.0f);
    EXPECT_FALSE (processor.isSlotDirty (0));

    processor.handleAsyncUpdate();
    EXPECT_TRUE (processor.isSlotDirty (0));
}

TEST_F (DirtyTracking, AwayAndBackGivesOneNotificationEach)
{
    class Counter : public juce::ChangeListener
    {
    public:
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
        int messages = 0;
    } counter;
    processor.addChangeListener (&counter);

    const auto baseline = parameter (processor, "Debleed").getValue();
    // Runs the pending recomputation and then the queued change messages at once, with no message
    // loop.
    const auto deliver = [&]
    {
        processor.handleAsyncUpdate();
        processor.dispatchPendingMessages();
    };

    // Two moves make the slot dirty once, so one message is sent.
    setReal (processor, "Debleed", 90.0f);
    setReal (processor, "Debleed", 95.0f);
    EXPECT_TRUE (processor.isSlotDirty (0));
    deliver();
    EXPECT_EQ (counter.messages, 1);

    // The baseline is set in its normalised form, so no conversion can shift it. Turning clean
    // again is a change of its own and sends the second message.
    setNormalised ("Debleed", baseline);
    EXPECT_FALSE (processor.isSlotDirty (0));
    deliver();
    EXPECT_EQ (counter.messages, 2);

    deliver();
    EXPECT_EQ (counter.messages, 2);
    // The listener lives on this test's stack and the processor outlives it, so it has to be
    // removed here.
    processor.removeChangeListener (&counter);
}

// The same fixture under the suite name that selects tests with threads of their own for ThreadSanitizer.
class DirtyTrackingThreaded : public DirtyTracking
{
};

TEST_F (DirtyTrackingThreaded, ChangesOnTwoThreadsAtOnceBothLand)
{
    const auto inBaseline = parameter (processor, "In").getValue();
    const auto outBaseline = parameter (processor, "Out").getValue();

    // Even rounds move both parameters away from the baseline and odd rounds bring both back. If
    // one of two simultaneous clears were lost, the slot would stay dirty in an odd round.
    for (int round = 0; round < 200; ++round)
    {
        std::thread in ([&] { setNormalised ("In", round % 2 == 0 ? 0.9f : inBaseline); });
        std::thread out ([&] { setNormalised ("Out", round % 2 == 0 ? 0.1f : outBaseline); });
        in.join();
        out.join();

        // Both bits set together, or both cleared together, or the flag would be wrong.
        EXPECT_EQ (processor.isSlotDirty (0), round % 2 == 0) << round;
    }
}

TEST_F (DirtyTracking, OnlyTheActiveSlotIsTracked)
{
    // The prepare fills B, so that switching to it loads a real state before its baseline is
    // captured.
    processor.prepareToPlay (48000.0, 512);
    processor.activateSlotB();
    processor.captureSlotBaseline (1);
    clock.advance (korvel::state::DirtyTracker::suppressionMs);

    setReal (processor, "Tail", 700.0f);
    processor.handleAsyncUpdate();
    EXPECT_TRUE (processor.isSlotDirty (1));
    EXPECT_FALSE (processor.isSlotDirty (0));
}
} // namespace

namespace
{
// Automation may reach the listener on the audio thread, so the fast path must neither allocate nor lock.
TEST_F (DirtyTracking, TheFastPathAllocatesNothing)
{
    std::size_t allocations = 0;

    const juce::StringArray ids { "In", "Threshold", "Tail", "Bypass", "ScLpfFreq", "AdvancedPanelVisible", "Nope" };

    for (const auto& id : ids)
    {
        // Tail is moved before the counting scope opens, so what the framework allocates while
        // notifying is left out and just the direct parameterChanged() call is measured.
        parameter (processor, "Tail").setValueNotifyingHost (0.9f);
        const testing_support::ScopedAudioThread audioThread;
        processor.parameterChanged (id, 0.0f);
        allocations += audioThread.allocations();
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_TRUE (processor.isSlotDirty (0));
}
} // namespace

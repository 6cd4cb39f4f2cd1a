/*
 * Checks the ring that carries waveform records from one producer to one consumer. Each record
 * holds its own number as its input, so the values that come out show which records were kept and
 * in what order. The tests fill the ring past its limit, wrap it round and finally run both sides
 * on separate threads.
 */
#include "processing/realtime/WaveformRing.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Records numbered by their input field, so that a test can tell which ones arrived.
std::vector<WaveformRecord> numbered (int count, int first = 0)
{
    // A float holds whole numbers exactly up to 16'777'216, so the 2'000'000 used below stay
    // distinct.
    std::vector<WaveformRecord> records (static_cast<std::size_t> (count));
    for (int i = 0; i < count; ++i)
        records[static_cast<std::size_t> (i)] = { static_cast<float> (first + i), 0.0f, WaveformRecord::inputPresent };
    return records;
}

TEST (WaveformRing, ABlockLargerThanTheRingKeepsItsNewestRecords)
{
    WaveformRing ring;
    ASSERT_EQ (ring.capacity(), 1'440'000);

    const auto block = numbered (2'000'000);
    ring.pushBlock (block.data(), 2'000'000);
    // One slot stays free, so a ring of 1'440'000 is full at 1'439'999.
    EXPECT_EQ (ring.available(), 1'439'999);

    WaveformRecord oldest;
    ASSERT_EQ (ring.popBlock (&oldest, 1), 1);
    // The oldest 560'001 records, 0 to 560'000, did not fit, so the first one read is number
    // 560'001.
    EXPECT_EQ (oldest.input, 2'000'000.0f - 1'439'999.0f);
}

TEST (WaveformRing, UnreadRecordsAreNeverOverwritten)
{
    WaveformRing ring;
    const auto first = numbered (10);
    ring.pushBlock (first.data(), 10);

    const auto flood = numbered (2'000'000, 100);
    ring.pushBlock (flood.data(), 2'000'000);
    // The 10 unread records stay, which leaves room for the newest 1'439'989 of the flood.
    EXPECT_EQ (ring.available(), 1'439'999);

    std::vector<WaveformRecord> out (11);
    ASSERT_EQ (ring.popBlock (out.data(), 11), 11);
    EXPECT_EQ (out[0].input, 0.0f);
    EXPECT_EQ (out[9].input, 9.0f);
    // The flood starts at 100 and loses its first 560'011 records, so its first survivor is
    // 560'111.
    EXPECT_EQ (out[10].input, 100.0f + 2'000'000.0f - 1'439'989.0f);

    // Full again after the consumer freed nothing: the next block is dropped whole.
    ring.pushBlock (out.data(), 11);
    // The push above put the 11 popped records back and filled the ring, so this block finds no
    // room.
    const auto full = numbered (11);
    ring.pushBlock (full.data(), 11);
    EXPECT_EQ (ring.available(), 1'439'999);
}

TEST (WaveformRing, NothingOrNullChangesNothing)
{
    WaveformRing ring (8);
    const auto block = numbered (3);
    ring.pushBlock (nullptr, 3);
    ring.pushBlock (block.data(), 0);
    ring.pushBlock (block.data(), -4);
    EXPECT_EQ (ring.available(), 0);
    EXPECT_EQ (ring.writeIndex(), 0);
}

TEST (WaveformRing, RecordsWrapAroundTheEndOfStorageInOrder)
{
    WaveformRing ring (8);
    const auto a = numbered (6);
    ring.pushBlock (a.data(), 6);
    // Skipping 0 to 4 leaves record 5 unread, in the slot of the same number.
    EXPECT_EQ (ring.skip (5), 5);

    // Records 6 to 11 go into slots 6, 7, 0, 1, 2 and 3, so the next write is at 4. With 7 unread
    // in 8 slots the ring is full.
    const auto b = numbered (6, 6);
    ring.pushBlock (b.data(), 6);
    EXPECT_EQ (ring.writeIndex(), 4);
    EXPECT_EQ (ring.freeSpace(), 0);

    std::vector<WaveformRecord> out (10);
    ASSERT_EQ (ring.popBlock (out.data(), 10), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (out[static_cast<std::size_t> (i)].input, static_cast<float> (5 + i));
    EXPECT_EQ (ring.available(), 0);
}

TEST (WaveformRingThreaded, OneProducerAndOneConsumerLoseNothingAndKeepOrder)
{
    WaveformRing ring (1024);
    constexpr int total = 200'000;
    std::atomic<bool> done { false };

    std::thread producer (
        [&]
        {
            // Push only what fits, so that every record must arrive.
            for (int next = 0; next < total;)
            {
                // The space seen here can only grow until the push, because the consumer only
                // frees slots. Without this bound pushBlock would drop records that do not fit.
                const auto n = std::min ({ 64, total - next, ring.freeSpace() });
                if (n <= 0)
                    continue;
                const auto block = numbered (n, next);
                ring.pushBlock (block.data(), n);
                next += n;
            }
            done = true;
        });

    std::vector<WaveformRecord> out (100);
    int expected = 0;
    auto inOrder = true;
    // Testing done as well ends the loop if records went missing, so the test fails instead of
    // waiting for ever. It is read before available(), so records pushed before it was set are
    // still seen.
    while (expected < total && (!done || ring.available() > 0))
    {
        const auto n = ring.popBlock (out.data(), 100);
        // After the first mismatch the short circuit also stops expected from counting, but
        // popping goes on until the ring is empty.
        for (int i = 0; i < n; ++i)
            inOrder = inOrder && out[static_cast<std::size_t> (i)].input == static_cast<float> (expected++);
    }
    producer.join();
    // Records left over here would push expected past the total.
    expected += ring.popBlock (out.data(), 100);

    EXPECT_TRUE (inOrder);
    EXPECT_EQ (expected, total);
}
} // namespace

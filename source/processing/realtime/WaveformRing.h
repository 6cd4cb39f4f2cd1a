#pragma once

#include "platform/ZeroedPages.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

// One sample's worth of what the waveform display draws.
struct WaveformRecord
{
    static constexpr std::uint8_t inputPresent = 1;
    static constexpr std::uint8_t detectorPresent = 2;

    float input = 0.0f;    // channel 0 after the input gain
    float detector = 0.0f; // detector level, 0 when the mode has none
    std::uint8_t flags = 0;
};

static_assert (sizeof (WaveformRecord) == 12);
static_assert (std::is_trivially_copyable_v<WaveformRecord> && std::is_aggregate_v<WaveformRecord>);

// A lock-free single-producer, single-consumer ring of WaveformRecords: the audio thread pushes, the waveform
// display on the message thread drains. Storage is allocated once, at construction, in pages the system hands out
// zeroed: they take memory only once a window asks for the waveform (makeResident), so an instance whose window
// never opens keeps none of its 17 MB. One slot always stays empty, so equal indices mean an empty ring. A full ring
// drops what is pushed and never overwrites unread records.
class WaveformRing
{
public:
    static constexpr int defaultCapacity = 1'440'000; // 30 s at 48 kHz

    explicit WaveformRing (int capacity = defaultCapacity);

    int capacity() const noexcept { return size; }

    // Message thread, before the first record is pushed: the first pushes after a window opens would otherwise fault
    // in fresh pages on the audio thread, 17 MB of them over the first 30 s. Later calls do nothing.
    void makeResident() noexcept;
    int available() const noexcept;
    int freeSpace() const noexcept { return size - 1 - available(); }

    // Audio thread. Stores as much of the newest part of the block as fits, then publishes it in one step.
    void pushBlock (const WaveformRecord* block, int count) noexcept;

    // Message thread. Copies out up to maxCount of the oldest records, then publishes the new read position.
    int popBlock (WaveformRecord* destination, int maxCount) noexcept;
    // Message thread. Drops up to count of the oldest records; returns how many it dropped.
    int skip (int count) noexcept;

    int readIndex() const noexcept { return readPosition.load (std::memory_order_acquire); }
    int writeIndex() const noexcept { return writePosition.load (std::memory_order_acquire); }
    const WaveformRecord& recordAt (int index) const noexcept { return records[static_cast<std::size_t> (index)]; }
    // Message thread: publishes a read position the consumer computed itself.
    void publishReadIndex (int index) noexcept { readPosition.exchange (index, std::memory_order_acq_rel); }

private:
    int distance (int from, int to) const noexcept { return (to - from + size) % size; }

    korvel::platform::ZeroedPages storage;
    WaveformRecord* records; // the storage's records: all-zero bytes are a record of zeros without flags
    int size;
    std::atomic<int> readPosition { 0 };
    std::atomic<int> writePosition { 0 };
    std::atomic<bool> resident { false };
};

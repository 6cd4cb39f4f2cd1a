/*
 * Passes waveform records from one writing thread to one reading thread without locks. pushBlock
 * alone moves writePosition, while popBlock and skip move readPosition; each side reads the
 * other's position with acquire. At most size - 1 records wait at a time, which keeps a full ring
 * distinct from an empty one.
 */
#include "processing/realtime/WaveformRing.h"

#include <algorithm>
#include <cstring>

// With one slot kept free, a ring of 1 could hold nothing, hence the minimum of 2. records points
// into storage, so storage must be constructed first.
WaveformRing::WaveformRing (int capacity)
    : storage (sizeof (WaveformRecord) * static_cast<std::size_t> (std::max (capacity, 2)))
    , records (static_cast<WaveformRecord*> (storage.data()))
    , size (std::max (capacity, 2))
{
}

void WaveformRing::makeResident() noexcept
{
    // The exchange lets only the first call through to the storage.
    if (!resident.exchange (true, std::memory_order_acq_rel))
        storage.makeResident();
}

int WaveformRing::available() const noexcept
{
    return distance (readPosition.load (std::memory_order_acquire), writePosition.load (std::memory_order_acquire));
}

void WaveformRing::pushBlock (const WaveformRecord* block, int count) noexcept
{
    if (block == nullptr || count <= 0)
        return;

    // Keep the newest records of a block larger than the whole ring.
    if (count > size)
    {
        block += count - size;
        count = size;
    }

    const auto write = writePosition.load (std::memory_order_relaxed);
    auto room = size - 1 - distance (readPosition.load (std::memory_order_acquire), write);
    if (room <= 0)
        return;

    // Unread records are not overwritten; the block loses its oldest ones instead.
    if (count > room)
    {
        block += count - room;
        count = room;
    }

    // The consumer may have freed more since; it can never have freed less, so the count still fits.
    room = size - 1 - distance (readPosition.load (std::memory_order_acquire), write);
    count = std::min (count, room);

    // With size 8, write 5 and 4 records, 3 go to slots 5 to 7 and 1 to slot 0; write becomes 1.
    const auto firstPiece = std::min (count, size - write);
    std::memcpy (records + write, block, sizeof (WaveformRecord) * static_cast<std::size_t> (firstPiece));
    std::memcpy (records, block + firstPiece, sizeof (WaveformRecord) * static_cast<std::size_t> (count - firstPiece));

    writePosition.exchange ((write + count) % size, std::memory_order_acq_rel);
}

int WaveformRing::popBlock (WaveformRecord* destination, int maxCount) noexcept
{
    if (destination == nullptr || maxCount <= 0)
        return 0;

    const auto read = readPosition.load (std::memory_order_relaxed);
    const auto count = std::min (maxCount, distance (read, writePosition.load (std::memory_order_acquire)));
    const auto firstPiece = std::min (count, size - read);
    std::memcpy (destination, records + read, sizeof (WaveformRecord) * static_cast<std::size_t> (firstPiece));
    std::memcpy (destination + firstPiece, records,
                 sizeof (WaveformRecord) * static_cast<std::size_t> (count - firstPiece));

    // Moved only after the copy, as it hands the slots back to the writer.
    readPosition.exchange ((read + count) % size, std::memory_order_acq_rel);
    return count;
}

int WaveformRing::skip (int count) noexcept
{
    const auto read = readPosition.load (std::memory_order_relaxed);
    // A negative count drops nothing.
    const auto dropped = std::clamp (count, 0, distance (read, writePosition.load (std::memory_order_acquire)));
    readPosition.exchange ((read + dropped) % size, std::memory_order_acq_rel);
    return dropped;
}

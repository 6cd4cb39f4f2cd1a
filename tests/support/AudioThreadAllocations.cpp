/*
 * Replaces the global new and delete operators and keeps a per-thread count of calls to new. The
 * new forms go through two helpers that raise the count when the thread's flag is set, and the
 * scope object switches that flag on and off. One scope per thread at a time: opening one restarts
 * the count, and closing one stops it.
 */
#include "support/AudioThreadAllocations.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool watching = false;
thread_local std::size_t counted = 0;

void* allocate (std::size_t size)
{
    // Counted before the memory is asked for, so a request that fails is in the count too.
    if (watching)
        ++counted;
    // malloc may answer a size of zero with null, which would look like failure here, so one byte
    // is requested.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (watching)
        ++counted;
    // Rounds the size up: 20 bytes at alignment 16 give (20 + 15) / 16 * 16 = 32.
    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc wants the size to be a multiple of the alignment.
    if (auto* p = std::aligned_alloc (align, (size + align - 1) / align * align))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace testing_support
{
ScopedAudioThread::ScopedAudioThread() noexcept
{
    counted = 0;
    watching = true;
}

ScopedAudioThread::~ScopedAudioThread() { watching = false; }

std::size_t ScopedAudioThread::allocations() const noexcept { return counted; }
} // namespace testing_support

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }

// free takes back memory from both malloc and aligned_alloc, so the delete forms need no size or
// alignment.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

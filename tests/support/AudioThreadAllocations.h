#pragma once

#include <cstddef>

// Counts heap allocations made on the current thread while a scope is open, so that a test can play the part of
// the audio thread and fail when anything on that path allocates. The test binary replaces the global operator
// new to do the counting; other threads and other times are not counted.
namespace testing_support
{
class ScopedAudioThread
{
public:
    ScopedAudioThread() noexcept;
    ~ScopedAudioThread();

    ScopedAudioThread (const ScopedAudioThread&) = delete;
    ScopedAudioThread& operator= (const ScopedAudioThread&) = delete;

    // Allocations on this thread since the scope opened.
    std::size_t allocations() const noexcept;
};
} // namespace testing_support

#include "processing/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>

// Every heap call and every mutex lock of the process passes through here, so that a test can watch one
// stretch of one thread. The real work stays glibc's. Under a sanitizer the heap and the locks are the
// sanitizer's own and must not be replaced, so there the watch is left out and its tests are skipped.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MURL_WATCH_HEAP_AND_LOCKS 0
#else
#define MURL_WATCH_HEAP_AND_LOCKS 1
#endif

// glibc's own allocator, under the names it exports for replacements such as these.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C"
{
    void* __libc_malloc (std::size_t) noexcept;
    void* __libc_calloc (std::size_t, std::size_t) noexcept;
    void* __libc_realloc (void*, std::size_t) noexcept;
    void* __libc_memalign (std::size_t, std::size_t) noexcept;
    void __libc_free (void*) noexcept;
}
// NOLINTEND(bugprone-reserved-identifier)

namespace
{
thread_local bool watching = false;
std::atomic<int> heapCalls { 0 };
std::atomic<int> lockCalls { 0 };
void* volatile allocationSink = nullptr;

#if MURL_WATCH_HEAP_AND_LOCKS
void noteHeapCall() noexcept
{
    if (watching)
        heapCalls.fetch_add (1, std::memory_order_relaxed);
}

using MutexLock = int (*) (pthread_mutex_t*);
MutexLock realMutexLock = nullptr;
#endif

// Only around the audio callback: a failed expectation may allocate as it likes.
struct AudioThreadWatch
{
    AudioThreadWatch() noexcept { watching = true; }
    ~AudioThreadWatch() { watching = false; }
};
} // namespace

#if MURL_WATCH_HEAP_AND_LOCKS
extern "C"
{
    void* malloc (std::size_t size) noexcept
    {
        noteHeapCall();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        noteHeapCall();
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, std::size_t size) noexcept
    {
        noteHeapCall();
        return __libc_realloc (block, size);
    }

    void free (void* block) noexcept
    {
        if (block != nullptr)
            noteHeapCall();
        __libc_free (block);
    }

    void* memalign (std::size_t alignment, std::size_t size) noexcept
    {
        noteHeapCall();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
    {
        noteHeapCall();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
    {
        noteHeapCall();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        if (watching)
            lockCalls.fetch_add (1, std::memory_order_relaxed);
        if (realMutexLock == nullptr)
            realMutexLock = reinterpret_cast<MutexLock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        return realMutexLock (mutex);
    }
}
#endif

namespace
{
using testing_support::ProcessorHarness;

// Hits of a low drum with a bright attack every 90 ms over a quiet wash, so that every stage has work.
juce::AudioBuffer<float> drumLoop (int channels, int length, double sampleRate)
{
    juce::AudioBuffer<float> loop (channels, length);
    juce::Random random (11);
    const int period = (int) (sampleRate * 0.09);
    for (int i = 0; i < length; ++i)
    {
        const int sinceHit = i % period;
        const float body = 0.6f * std::exp (-(float) sinceHit / (float) (sampleRate * 0.04))
                           * (float) std::sin (juce::MathConstants<double>::twoPi * 70.0 * sinceHit / sampleRate);
        const float crack = sinceHit < 200 ? 0.4f * (random.nextFloat() - 0.5f) : 0.0f;
        const float wash = 0.02f * (random.nextFloat() - 0.5f);
        for (int c = 0; c < channels; ++c)
            loop.setSample (c, i, body + crack + wash);
    }
    return loop;
}

// Moves every control somewhere new: the 13 audio parameters, the tuning values, the switches, the NEW
// engine's settings and the learn commands, each on its own rhythm.
void moveEverything (ProcessorHarness& h, int step, juce::Random& random)
{
    auto& p = h.processor;
    h.set ("Mode", (float) ((step / 3) % 4));
    h.set ("Mixing", (step / 7) % 2 == 0 ? 1.0f : 0.0f);
    h.set ("Bypass", (step / 11) % 5 == 4 ? 1.0f : 0.0f);
    h.set ("Threshold", -50.0f + 40.0f * random.nextFloat());
    h.set ("Tail", 5.0f + 995.0f * random.nextFloat());
    h.set ("Hold", 500.0f * random.nextFloat());
    h.set ("Reduction", -120.0f + 120.0f * random.nextFloat());
    h.set ("Debleed", 100.0f * random.nextFloat());
    h.set ("In", -6.0f + 12.0f * random.nextFloat());
    h.set ("Out", -6.0f + 12.0f * random.nextFloat());
    h.set ("ScHpfFreq", 10.0f + 1990.0f * random.nextFloat());
    h.set ("ScLpfFreq", 20.0f + 19980.0f * random.nextFloat());
    h.set ("ScTransientDesigner", 100.0f * random.nextFloat());

    for (const auto& row : tuningRows)
        if (random.nextInt (4) == 0)
            p.setTuningValue (row.id, row.minimum + (row.maximum - row.minimum) * random.nextFloat());
    p.setShellOn (step % 2 == 0);
    p.setLearnOn ((step / 5) % 2 == 0);
    p.setDebMix ((step / 13) % 2 == 1);
    p.setGraphMode (1 + step % 2);

    const auto index = random.nextInt ((int) engineValueCount);
    p.setNewEngineValue (index, newEngineMinimums[(size_t) index]
                                    + (newEngineMaximums[(size_t) index] - newEngineMinimums[(size_t) index])
                                          * random.nextFloat());
    p.setSnarePlus ((step / 17) % 2 == 0);
    p.setMixingDebleedEnabled ((step / 19) % 3 != 2);
    p.setEffectiveCutHz (250.0f + 5750.0f * random.nextFloat());
    if (step % 23 == 0)
        p.resetNewEngineValues();

    switch (step % 40)
    {
        case 1:
            p.requestLearnStart();
            break;
        case 30:
            p.requestLearnStop();
            break;
        case 39:
            p.requestLearnClear();
            break;
        default:
            break;
    }
}

TEST (RealtimeSafety, TheAudioThreadNeitherAllocatesNorLocksWhileEverythingMoves)
{
#if !MURL_WATCH_HEAP_AND_LOCKS
    GTEST_SKIP() << "the sanitizer owns the heap and the locks";
#endif
    ProcessorHarness harness (48000.0, 512);
    harness.prepare();
    harness.processor.addWaveformViewer();
    // A second preparation at another rate replaces the kernels the engines hold.
    harness.sampleRate = 44100.0;
    harness.prepare();

    const int blockSizes[] = { 512, 1, 37, 256, 300, 64, 512, 129 };
    juce::Random random (5);
    juce::MidiBuffer midi;
    int played = 0;
    for (int channels : { 2, 1 })
    {
        auto loop = drumLoop (channels, (int) harness.sampleRate * 8, harness.sampleRate);
        int step = 0;
        for (int start = 0; start < loop.getNumSamples(); ++step)
        {
            moveEverything (harness, step, random);
            const int length = std::min (blockSizes[step % 8], loop.getNumSamples() - start);
            juce::AudioBuffer<float> block (loop.getArrayOfWritePointers(), channels, start, length);
            {
                const AudioThreadWatch watch;
                harness.processor.processBlock (block, midi);
            }
            start += length;
            ++played;
        }
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < loop.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (loop.getSample (c, i))) << "channel " << c << " sample " << i;
    }

    EXPECT_GT (played, 1000);
    EXPECT_GT (harness.processor.getWaveformRing().available(), 0);
    EXPECT_EQ (heapCalls.load(), 0);
    EXPECT_EQ (lockCalls.load(), 0);
}

// The watch itself must see what it is meant to see, or the test above proves nothing.
TEST (RealtimeSafety, TheWatchSeesAnAllocationAndALock)
{
#if !MURL_WATCH_HEAP_AND_LOCKS
    GTEST_SKIP() << "the sanitizer owns the heap and the locks";
#endif
    heapCalls = 0;
    lockCalls = 0;
    {
        const AudioThreadWatch watch;
        allocationSink = std::malloc (64);
        std::free (allocationSink);
        juce::CriticalSection section;
        const juce::ScopedLock lock (section);
    }
    EXPECT_EQ (heapCalls.load(), 2);
    EXPECT_EQ (lockCalls.load(), 1);
    heapCalls = 0;
    lockCalls = 0;
}
} // namespace

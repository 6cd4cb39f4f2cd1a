/*
 * Maps a block of pages from the operating system, touches each page on request, and unmaps the
 * block on destruction.
 */
#include "platform/ZeroedPages.h"

#include <new>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace korvel::platform
{
// Zero bytes become one, because both system calls refuse an empty block.
ZeroedPages::ZeroedPages (std::size_t bytes)
    : size (bytes > 0 ? bytes : 1)
{
#if defined(_WIN32)
    base = VirtualAlloc (nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
#else
    base = mmap (nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap signals failure with MAP_FAILED, not null.
    if (base == MAP_FAILED)
        base = nullptr;
#endif
    if (base == nullptr)
        throw std::bad_alloc();
}

void ZeroedPages::makeResident() noexcept
{
    // No page is smaller than this, so one write in each step reaches every page.
    constexpr std::size_t smallestPage = 4096;
    // Without volatile the compiler could drop these writes.
    auto* bytes = static_cast<volatile unsigned char*> (base);

    for (std::size_t at = 0; at < size; at += smallestPage)
        bytes[at] = 0;
}

ZeroedPages::~ZeroedPages()
{
#if defined(_WIN32)
    // MEM_RELEASE requires a size of 0 and frees the whole reservation.
    VirtualFree (base, 0, MEM_RELEASE);
#else
    munmap (base, size);
#endif
}
} // namespace korvel::platform

#pragma once

#include <cstddef>

namespace korvel::platform
{
// A block of whole pages straight from the operating system, zeroed by it. The system backs a page with memory
// only when it is first written, so a large block that is never used costs address space and nothing else; and
// unlike the heap, which may hand back memory it has used before and must clear, it is never written on the way.
class ZeroedPages
{
public:
    // Throws std::bad_alloc when the system refuses.
    explicit ZeroedPages (std::size_t bytes);
    ~ZeroedPages();

    ZeroedPages (const ZeroedPages&) = delete;
    ZeroedPages& operator= (const ZeroedPages&) = delete;

    void* data() const noexcept { return base; }

    // Has the system back every page with memory now, by writing a zero into each, so that whoever writes the block
    // later never waits on the system for a page. Only while nobody else writes the block.
    void makeResident() noexcept;

private:
    void* base = nullptr;
    std::size_t size = 0;
};
} // namespace korvel::platform

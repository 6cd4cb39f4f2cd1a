#pragma once

#include <atomic>

namespace korvel::platform
{
// A process-wide service that the system provides and a test may stand in for. Service::system() gives the real
// one; a ScopedReplacement puts another in its place until it goes out of scope. Lookups are one atomic load, so
// any thread, the audio thread included, may ask.
template <typename Service>
class Replaceable
{
public:
    static Service& get() noexcept
    {
        if (auto* stand = slot().load (std::memory_order_acquire))
            return *stand;

        return Service::system();
    }

    class ScopedReplacement
    {
    public:
        explicit ScopedReplacement (Service& stand) noexcept
            : previous (slot().exchange (&stand, std::memory_order_acq_rel))
        {
        }

        ~ScopedReplacement() { slot().store (previous, std::memory_order_release); }

        ScopedReplacement (const ScopedReplacement&) = delete;
        ScopedReplacement& operator= (const ScopedReplacement&) = delete;

    private:
        Service* previous;
    };

private:
    static std::atomic<Service*>& slot() noexcept
    {
        static std::atomic<Service*> stand { nullptr };
        return stand;
    }
};
} // namespace korvel::platform

#pragma once

#include <juce_core/juce_core.h>

#if JUCE_LINUX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace testing_support
{
// Test processes run side by side on one virtual screen. A window that appears takes the keyboard focus, and keys
// and clicks go to whatever window is where they land; so a test that drives a window holds the screen to itself
// while it does.
class ScopedScreenLock
{
public:
    ScopedScreenLock()
    {
#if JUCE_LINUX
        const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", "none").removeCharacters (":.");
        const auto path = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("murl-tests-screen-" + display + ".lock");
        descriptor = ::open (path.getFullPathName().toRawUTF8(), O_CREAT | O_RDWR, 0666);
        if (descriptor >= 0)
            ::flock (descriptor, LOCK_EX);
#endif
    }

    ~ScopedScreenLock()
    {
#if JUCE_LINUX
        if (descriptor >= 0)
        {
            ::flock (descriptor, LOCK_UN);
            ::close (descriptor);
        }
#endif
    }

    ScopedScreenLock (const ScopedScreenLock&) = delete;
    ScopedScreenLock& operator= (const ScopedScreenLock&) = delete;

private:
    [[maybe_unused]] int descriptor = -1;
};
} // namespace testing_support

#pragma once

#include <juce_core/juce_core.h>

// A host's session with the bundle, run in a process of its own so that its ending can be watched from outside.
namespace bundle_lifecycle
{
// The argument that makes the bundle test program play the session instead of running the tests.
inline constexpr const char* sessionArgument = "--play-open-close-unload";

// Message thread, with the framework initialised. Loads the bundle, plays drums through it on an audio thread with
// its window open, closes the window and unloads the plug-in, `cycles` times over; returns the process's exit code,
// 0 when every cycle went as a host expects, and says on stderr what went wrong otherwise.
int playOpenCloseUnload (const juce::File& bundle, int cycles);
} // namespace bundle_lifecycle

#pragma once

#include <juce_core/juce_core.h>

namespace state_testing
{
// The preset kill test starts the test program again with this argument and a folder: a host that starts the
// plug-in in that folder and saves one preset over and over until it is killed.
inline constexpr const char* saveUntilKilledArgument = "--save-presets-until-killed";

// Writes "starting" into the folder before the plug-in starts and "saving" after its first save; returns only if a
// save fails.
int saveUntilKilled (const juce::File& folder);
} // namespace state_testing

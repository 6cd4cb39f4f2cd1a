#pragma once

#include "platform/AppDataFolder.h"

#include <juce_core/juce_core.h>

// An application-data folder of the benchmark's own, so that the presets it installs and reads are never a user's.
struct BenchAppData
{
    BenchAppData() { folder.getFile().createDirectory(); }
    ~BenchAppData() { folder.getFile().deleteRecursively(); }

    juce::TemporaryFile folder;
    korvel::platform::FixedAppDataFolder fixed { folder.getFile() };
    korvel::platform::AppDataFolders::ScopedReplacement useIt { fixed };
};

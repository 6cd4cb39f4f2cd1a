#pragma once

#include "platform/AppDataFolder.h"

#include <juce_core/juce_core.h>

namespace testing_support
{
// An application-data folder of the test's own, empty at the start and removed at the end, so that presets saved
// or deleted by a test never touch a user's.
class TemporaryAppData
{
public:
    TemporaryAppData() { folder.getFile().createDirectory(); }
    ~TemporaryAppData() { folder.getFile().deleteRecursively(); }

    juce::File base() const { return folder.getFile(); }
    juce::File presetsRoot() const { return base().getChildFile ("Korvel/MURL/Presets"); }
    juce::File userFolder() const { return presetsRoot().getChildFile ("User"); }

private:
    juce::TemporaryFile folder;
    korvel::platform::FixedAppDataFolder fixed { folder.getFile() };
    korvel::platform::AppDataFolders::ScopedReplacement useIt { fixed };
};
} // namespace testing_support

#pragma once

#include "platform/AppDataFolder.h"

#include <juce_events/juce_events.h>

namespace fuzzing
{
// What each fuzz target sets up once: the calling thread becomes JUCE's message thread, as a host's message thread
// is for the plug-in, and the application-data folder is one of the run's own below the temporary folder, so that
// no input ever reaches a user's presets. It and what a target builds on it are never destroyed: at exit the
// framework's own statics go first, and the run's temporary folder is the script's to clear.
class Environment
{
public:
    static Environment& get()
    {
        static auto* environment = new Environment();
        return *environment;
    }

    juce::File base() const { return appData.getFile(); }

private:
    Environment() { appData.getFile().createDirectory(); }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::TemporaryFile appData;
    korvel::platform::FixedAppDataFolder fixed { appData.getFile() };
    korvel::platform::AppDataFolders::ScopedReplacement useIt { fixed };
};
} // namespace fuzzing

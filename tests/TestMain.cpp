#include "platform/AppDataFolder.h"
#include "state/PresetKills.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstring>

#if JUCE_LINUX
#include "XErrors.h"
#endif

#if !JUCE_WINDOWS
#include "support/OwnHome.h"
#endif

// Every test runs on a thread that JUCE knows as its message thread, as a plug-in's message-thread code would,
// and with a home and an application-data folder of its own, so that no test reads or writes a real user's files.
// Like a host, it survives the X errors that another program's windows going away can raise.
int main (int argc, char** argv)
{
#if !JUCE_WINDOWS
    const testing_support::OwnHome home;
#endif
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
#if JUCE_LINUX
    murlhost::carryOnAfterXErrors();
#endif

    // The preset kill test starts this program again as a host that saves until it is killed.
    if (argc == 3 && std::strcmp (argv[1], state_testing::saveUntilKilledArgument) == 0)
        return state_testing::saveUntilKilled (juce::File (juce::String::fromUTF8 (argv[2])));

    const juce::TemporaryFile appData;
    appData.getFile().createDirectory();
    korvel::platform::FixedAppDataFolder folder (appData.getFile());
    const korvel::platform::AppDataFolders::ScopedReplacement useIt (folder);

    const auto result = RUN_ALL_TESTS();
    appData.getFile().deleteRecursively();
    return result;
}

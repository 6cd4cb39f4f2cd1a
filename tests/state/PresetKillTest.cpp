#include "StateTestSupport.h"
#include "state/FactoryPresets.h"
#include "state/PresetLibrary.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// Saves and first starts killed part-way, as a host that crashes or is killed while it scans or saves: the presets
// stay whole, no temporary file is ever listed, and the next start clears what the kills left.
namespace
{
using namespace state_testing;

const char* const loopFolderVariable = "MURL_TEST_SAVE_LOOP_FOLDER";

// Run by the test below in a process of its own, which it kills: starts the plug-in afresh, then saves one preset
// over and over.
TEST (PresetKills, SavingUntilKilled)
{
    const auto* folder = std::getenv (loopFolderVariable);
    if (folder == nullptr)
        GTEST_SKIP() << "run by PresetKills.APresetStaysWholeAndNoTemporaryFileOutlivesTheNextStart";

    korvel::platform::FixedAppDataFolder fixed { juce::File (folder) };
    const korvel::platform::AppDataFolders::ScopedReplacement useIt (fixed);
    MURLAPAudioProcessor processor;
    const auto ready = juce::File (folder).getChildFile ("ready");
    auto& library = processor.getPresetLibrary();

    for (int round = 0;; ++round)
    {
        setReal (processor, "Hold", (float) (round % 400));
        juce::String id;
        if (!library.saveUserPreset ("Mine", id).succeeded())
            std::_Exit (3);
        if (round == 0)
            ready.create();
    }
}

TEST (PresetKills, APresetStaysWholeAndNoTemporaryFileOutlivesTheNextStart)
{
    TemporaryAppData appData;
    const auto ready = appData.base().getChildFile ("ready");
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto variable = juce::String (loopFolderVariable) + "=" + appData.base().getFullPathName();
    const auto temporary = appData.base().getChildFile ("tmp"); // what the killed processes leave of their own
    ASSERT_TRUE (temporary.createDirectory());
    const auto temporaryVariable = "TMPDIR=" + temporary.getFullPathName();
    juce::Random random (20270102);

    for (int kill = 0; kill < 24; ++kill)
    {
        ready.deleteFile();
        std::string path = self.toStdString(), filter = "--gtest_filter=PresetKills.SavingUntilKilled",
                    environment = variable.toStdString(), temporaryEnvironment = temporaryVariable.toStdString();
        char* arguments[] = { path.data(), filter.data(), nullptr };
        std::vector<char*> variables { environment.data(), temporaryEnvironment.data() };
        for (auto** v = environ; *v != nullptr; ++v)
            if (std::strncmp (*v, "TMPDIR=", 7) != 0)
                variables.push_back (*v);
        variables.push_back (nullptr);

        // The saving process says nothing: its output would only run into this test's.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init (&quiet);
        posix_spawn_file_actions_addopen (&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const auto spawned = posix_spawn (&child, path.c_str(), &quiet, nullptr, arguments, variables.data());
        posix_spawn_file_actions_destroy (&quiet);
        ASSERT_EQ (spawned, 0);

        // Every other kill lands while the plug-in starts, the rest while it saves.
        if (kill % 2 == 0)
            for (int wait = 0; wait < 3000 && !ready.exists(); ++wait)
                juce::Thread::sleep (10);
        juce::Thread::sleep (random.nextInt (kill % 2 == 0 ? 20 : 200));

        ::kill (child, SIGKILL);
        int status = 0;
        ASSERT_EQ (::waitpid (child, &status, 0), child);
        ASSERT_TRUE (WIFSIGNALED (status)) << "the saving process ended by itself, status " << status;
    }

    MURLAPAudioProcessor processor;
    auto& library = processor.getPresetLibrary();
    const auto user = appData.userFolder(), factory = appData.presetsRoot().getChildFile ("Factory");

    juce::StringArray expected { "User/Mine" };
    for (const auto& preset : korvel::state::getShippedPresets())
        expected.add (preset.relativePath.dropLastCharacters (4));
    auto listed = library.listPresetIds();
    listed.sort (false);
    expected.sort (false);
    EXPECT_EQ (listed, expected);

    EXPECT_TRUE (library.loadPresetFile (user.getChildFile ("Mine.kor").getFullPathName()));

    // Once what the kills left is a few seconds old, the next start clears it.
    for (const auto& folder : { appData.presetsRoot(), factory, user })
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
            file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1));

    {
        MURLAPAudioProcessor next;
    }

    const auto count
        = [] (const juce::File& folder) { return folder.findChildFiles (juce::File::findFiles, false, "*").size(); };
    EXPECT_EQ (count (user), 1);
    EXPECT_EQ (count (factory), 10);
    EXPECT_EQ (count (appData.presetsRoot()), 1); // the manifest
}
} // namespace

#include "PresetKills.h"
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
namespace state_testing
{
int saveUntilKilled (const juce::File& folder)
{
    korvel::platform::FixedAppDataFolder fixed { folder };
    const korvel::platform::AppDataFolders::ScopedReplacement useIt (fixed);
    folder.getChildFile ("starting").create();
    MURLAPAudioProcessor processor;
    auto& library = processor.getPresetLibrary();

    for (int round = 0;; ++round)
    {
        setReal (processor, "Hold", (float) (round % 400));
        juce::String id;
        if (!library.saveUserPreset ("Mine", id).succeeded())
            return 3;
        if (round == 0)
            folder.getChildFile ("saving").create();
    }
}
} // namespace state_testing

namespace
{
using namespace state_testing;

TEST (PresetKills, APresetStaysWholeAndNoTemporaryFileOutlivesTheNextStart)
{
    TemporaryAppData appData;
    const auto starting = appData.base().getChildFile ("starting"), saving = appData.base().getChildFile ("saving");
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto temporary = appData.base().getChildFile ("tmp"); // what the killed processes leave of their own
    ASSERT_TRUE (temporary.createDirectory());
    const auto temporaryVariable = "TMPDIR=" + temporary.getFullPathName();
    juce::Random random (20270102);

    const auto factoryFolder = appData.presetsRoot().getChildFile ("Factory");
    const auto manifest = appData.presetsRoot().getChildFile (".Korvel-shipped-presets-v1.txt");

    for (int kill = 0; kill < 24; ++kill)
    {
        // Every other start finds the shipped presets gone, as a first start does, and is killed while it puts them
        // back; the rest are killed while they save.
        const bool duringTheInstall = kill % 2 == 0;
        if (duringTheInstall)
        {
            factoryFolder.deleteRecursively();
            manifest.deleteFile();
        }
        starting.deleteFile();
        saving.deleteFile();

        std::string path = self.toStdString(), argument = state_testing::saveUntilKilledArgument,
                    folder = appData.base().getFullPathName().toStdString(),
                    temporaryEnvironment = temporaryVariable.toStdString();
        char* arguments[] = { path.data(), argument.data(), folder.data(), nullptr };
        std::vector<char*> variables { temporaryEnvironment.data() };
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

        const auto& signal = duringTheInstall ? starting : saving;
        for (int wait = 0; wait < 3000 && !signal.exists(); ++wait)
            juce::Thread::sleep (1);
        juce::Thread::sleep (random.nextInt (duringTheInstall ? 5 : 200));

        ::kill (child, SIGKILL);
        int status = 0;
        ASSERT_EQ (::waitpid (child, &status, 0), child);
        ASSERT_TRUE (WIFSIGNALED (status)) << "the saving process ended by itself, status " << status;
    }

    MURLAPAudioProcessor processor;
    auto& library = processor.getPresetLibrary();
    const auto user = appData.userFolder(), factory = factoryFolder;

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

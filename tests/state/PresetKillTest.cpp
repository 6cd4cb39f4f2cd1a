#include "PresetKills.h"
#include "StateTestSupport.h"
#include "state/FactoryPresets.h"
#include "state/PresetFiles.h"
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

// Starts this program again as a host that saves presets in the folder until it is killed; its own temporary files
// go into the other folder. The process's id, or 0.
pid_t startSavingHost (const juce::File& base, const juce::File& temporary)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    std::string path = self.toStdString(), argument = state_testing::saveUntilKilledArgument,
                folder = base.getFullPathName().toStdString(),
                temporaryEnvironment = ("TMPDIR=" + temporary.getFullPathName()).toStdString();
    char* arguments[] = { path.data(), argument.data(), folder.data(), nullptr };
    std::vector<char*> variables { temporaryEnvironment.data() };
    for (auto** v = environ; *v != nullptr; ++v)
        if (std::strncmp (*v, "TMPDIR=", 7) != 0)
            variables.push_back (*v);
    variables.push_back (nullptr);

    // The saving process says nothing: its output would only run into the test's.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init (&quiet);
    posix_spawn_file_actions_addopen (&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const auto spawned = posix_spawn (&child, path.c_str(), &quiet, nullptr, arguments, variables.data());
    posix_spawn_file_actions_destroy (&quiet);
    return spawned == 0 ? child : 0;
}

TEST (PresetKills, APresetStaysWholeAndNoTemporaryFileOutlivesTheNextStart)
{
    TemporaryAppData appData;
    const auto starting = appData.base().getChildFile ("starting"), saving = appData.base().getChildFile ("saving");
    const auto temporary = appData.base().getChildFile ("tmp"); // what the killed processes leave of their own
    ASSERT_TRUE (temporary.createDirectory());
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

        const auto child = startSavingHost (appData.base(), temporary);
        ASSERT_GT (child, 0);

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

// Two instances save the same preset at once, in two processes. Before it writes, each clears what killed saves left
// beside the preset: temporary files a few seconds old. A file that is being written can look older than that (on a
// share whose clock lags, in a write held up), and the lock its writer holds is what keeps it from the other's
// clean-up. Here the other instance is stopped while it writes, its file is made to look old, and this one saves:
// let go on, the stopped save still ends well.
TEST (PresetSavesAtOnce, ACleanUpLeavesAloneTheFileAnotherInstanceIsWriting)
{
    TemporaryAppData appData;
    const auto temporary = appData.base().getChildFile ("tmp"), saving = appData.base().getChildFile ("saving");
    ASSERT_TRUE (temporary.createDirectory());
    const auto other = startSavingHost (appData.base(), temporary);
    ASSERT_GT (other, 0);
    for (int wait = 0; wait < 3000 && !saving.exists(); ++wait)
        juce::Thread::sleep (1);

    MURLAPAudioProcessor processor;
    auto& library = processor.getPresetLibrary();
    const auto user = appData.userFolder();
    juce::Random random (20270104);
    int caughtWriting = 0, status = 0;
    bool savedHere = true, ended = false;

    for (int round = 0; round < 4000 && caughtWriting < 20; ++round)
    {
        ::kill (other, SIGSTOP);
        if (::waitpid (other, &status, WUNTRACED) != other || !WIFSTOPPED (status))
        {
            ended = true;
            break;
        }

        for (const auto& name : korvel::state::readFolderNames (user))
            if (korvel::state::isTemporaryFileName (name))
            {
                ++caughtWriting;
                user.getChildFile (name).setLastModificationTime (juce::Time::getCurrentTime()
                                                                  - juce::RelativeTime::minutes (1));
                juce::String id;
                savedHere = library.saveUserPreset ("Mine", id).succeeded() && savedHere;
            }

        ::kill (other, SIGCONT);
        juce::Thread::sleep (random.nextInt (3));
    }

    if (!ended)
    {
        ::kill (other, SIGKILL);
        ASSERT_EQ (::waitpid (other, &status, 0), other);
    }
    EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL)
        << "a save of the other instance failed, status " << status;
    EXPECT_EQ (caughtWriting, 20) << "the other instance was seldom caught writing";
    EXPECT_TRUE (savedHere);
    EXPECT_TRUE (library.loadPresetFile (user.getChildFile ("Mine.kor").getFullPathName()));
}
} // namespace

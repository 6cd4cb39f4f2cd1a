#include "ChildEnd.h"
#include "WavFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <vector>

extern char** environ;

// scripts/run as a user types it: the test host refuses what it cannot do in one line and a non-zero exit, and
// leaves what it was given as it was.
namespace
{
struct HostRun
{
    std::string ended;
    juce::String errors;
};

HostRun runHost (const std::vector<std::string>& arguments, const juce::File& errorLog)
{
    std::vector<std::string> words { MURL_HOST, MURL_BUNDLE };
    words.insert (words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back (word.data());
    argv.push_back (nullptr);

    std::vector<std::string> variables { "MURL_HOST_NO_WINDOW=1" };
    for (char** v = environ; *v != nullptr; ++v)
        variables.emplace_back (*v);
    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back (variable.data());
    envp.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 2, errorLog.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC,
                                      0644);
    pid_t host = 0;
    const auto spawned = posix_spawn (&host, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy (&actions);
    if (spawned != 0)
        return { "not started", {} };

    HostRun run;
    run.ended = bundle_testing::waitForChild (host, std::chrono::seconds (60));
    run.errors = errorLog.loadFileAsString();
    return run;
}

class HostCommandLine : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory());
        murlhost::Audio second { juce::AudioBuffer<float> (2, 48000), 48000.0 };
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < second.samples.getNumSamples(); ++i)
                second.samples.setSample (c, i, 0.25f * (float) std::sin (0.05 * i));
        juce::String error;
        ASSERT_TRUE (murlhost::writeWav (good(), second, error)) << error;
    }

    void TearDown() override { folder.deleteRecursively(); }

    // The one line the host printed, or what it printed besides.
    static juce::String onlyLine (const HostRun& run)
    {
        auto lines = juce::StringArray::fromLines (run.errors.trimEnd());
        return lines.size() == 1 ? lines[0] : "not one line: " + run.errors;
    }

    juce::File good() const { return folder.getChildFile ("good.wav"); }
    juce::File log() const { return folder.getChildFile ("errors.txt"); }

    const juce::File folder = juce::File::createTempFile ("murl-host-command-line");
};

TEST_F (HostCommandLine, AnOutputThatIsAFolderIsRefusedAndTheFolderLeftAlone)
{
    const auto output = folder.getChildFile ("some-folder");
    ASSERT_TRUE (output.createDirectory());

    const auto run
        = runHost ({ good().getFullPathName().toStdString(), output.getFullPathName().toStdString() + "/" }, log());

    EXPECT_EQ (run.ended, "exited with 1");
    EXPECT_EQ (onlyLine (run),
               "murl-host: cannot write " + output.getFullPathName() + ": it is a folder; name a file in it");
    EXPECT_TRUE (output.isDirectory());
    EXPECT_EQ (output.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (HostCommandLine, AFileWhoseDataEndsBeforeItsHeaderSaysIsRefusedAndNothingWritten)
{
    juce::MemoryBlock whole;
    ASSERT_TRUE (good().loadFileAsData (whole));
    ASSERT_GT (whole.getSize(), 100000u);
    const auto cut = folder.getChildFile ("cut.wav");
    ASSERT_TRUE (cut.replaceWithData (whole.getData(), 100000));
    const auto output = folder.getChildFile ("out.wav");

    const auto run = runHost ({ cut.getFullPathName().toStdString(), output.getFullPathName().toStdString() }, log());

    EXPECT_EQ (run.ended, "exited with 1");
    EXPECT_EQ (onlyLine (run), "murl-host: cannot read " + cut.getFullPathName()
                                   + ": the file ends before the 48000 sample frames its header announces");
    EXPECT_FALSE (output.exists());
    EXPECT_FALSE (cut.getSiblingFile ("cut-murl.wav").exists());
}

TEST_F (HostCommandLine, AnOutputInAFolderThatDoesNotExistSaysSo)
{
    const auto missing = folder.getChildFile ("no-such-folder");
    const auto output = missing.getChildFile ("out.wav");

    const auto run
        = runHost ({ good().getFullPathName().toStdString(), output.getFullPathName().toStdString() }, log());

    EXPECT_EQ (run.ended, "exited with 1");
    EXPECT_EQ (onlyLine (run), "murl-host: cannot write " + output.getFullPathName() + ": the folder "
                                   + missing.getFullPathName() + " does not exist");
    EXPECT_FALSE (missing.exists());
}
} // namespace

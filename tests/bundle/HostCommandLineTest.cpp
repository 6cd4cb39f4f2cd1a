/*
 * Starts the test host as a separate process and judges it from outside: how it ended, what it
 * wrote to stderr and stdout, and which files it left. runHost puts the plug-in bundle first among
 * the arguments and hands over to runHostWith, which spawns the process, waits for it and gathers
 * the result in a HostRun. The fixture gives each test a folder of its own holding a valid
 * good.wav, and that folder is also the host's working directory. Most refusals are compared with
 * the whole expected line, so a change to the host's wording has to be made here too.
 */
#include "ChildEnd.h"
#include "WavFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// POSIX leaves it to the program to declare this; runHostWith copies it into the host's
// environment.
extern char** environ;

// scripts/run as a user types it: the test host refuses what it cannot do in one line and a non-zero exit, and
// leaves what it was given as it was.
namespace
{
struct HostRun
{
    // Either the text from waitForChild, such as "exited with 1", or "not started" when the spawn
    // itself failed.
    std::string ended;
    juce::String errors;
    juce::String said;
};

// Runs the test host with these words after its name, in `folder`, with stdout and stderr sent to files there.
// `before` are the words of a program that starts the host, such as one that limits it.
HostRun runHostWith (const std::vector<std::string>& arguments, const juce::File& folder,
                     const std::vector<std::string>& before = {})
{
    // The words of `before` lead, so with the prlimit words argv[0] is "prlimit" and the host is
    // merely one of its arguments; with none, argv[0] is the host.
    std::vector<std::string> words (before);
    words.emplace_back (MURL_HOST);
    words.insert (words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `words`, which must neither grow nor go away before
    // the spawn. The same holds for `variables` below.
    for (auto& word : words)
        argv.push_back (word.data());
    argv.push_back (nullptr);

    // Put ahead of the inherited variables because glibc's getenv returns the first match, so a
    // setting inherited under the same name does not win.
    std::vector<std::string> variables { "MURL_HOST_NO_WINDOW=1" };
    for (char** v = environ; *v != nullptr; ++v)
        variables.emplace_back (*v);
    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back (variable.data());
    envp.push_back (nullptr);

    // The logs lie beside the folder, not in it, so that namesInFolder() sees only what the host
    // left there.
    const auto errorLog = folder.getSiblingFile (folder.getFileName() + "-errors.txt");
    const auto outputLog = folder.getSiblingFile (folder.getFileName() + "-said.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // Lets tests pass names relative to the folder, such as "good.wav". The log paths below are
    // absolute, so this change of directory does not move them.
    posix_spawn_file_actions_addchdir_np (&actions, folder.getFullPathName().toRawUTF8());
    posix_spawn_file_actions_addopen (&actions, 1, outputLog.getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen (&actions, 2, errorLog.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC,
                                      0644);
    pid_t host = 0;
    // The variant that searches PATH, since wrappers such as prlimit are given by bare name. It
    // returns an error number instead of setting errno.
    const auto spawned = posix_spawnp (&host, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy (&actions);
    if (spawned != 0)
        return { "not started", {}, {} };

    HostRun run;
    // The logs are read only after this wait, because the host may write to them until it ends.
    run.ended = bundle_testing::waitForChild (host, std::chrono::seconds (60));
    run.errors = errorLog.loadFileAsString();
    run.said = outputLog.loadFileAsString();
    errorLog.deleteFile();
    outputLog.deleteFile();
    return run;
}

HostRun runHost (std::vector<std::string> arguments, const juce::File& folder,
                 const std::vector<std::string>& before = {})
{
    // { in, out } becomes { bundle, in, out }. Tests that need another first argument, such as
    // --help, call runHostWith directly.
    arguments.insert (arguments.begin(), MURL_BUNDLE);
    return runHostWith (arguments, folder, before);
}

// What a program sees when its address space is bounded, as a user's limit or a container's does: a file whose
// header claims more than it holds must not take the memory of the claim.
const std::vector<std::string> withinOneGigabyte { "prlimit", "--as=1073741824", "--" };

// A WAV header of 16-bit stereo at 48 kHz with these sizes, followed by `frames` frames of a tone.
juce::MemoryBlock wavClaiming (juce::uint32 riffSize, juce::uint32 dataSize, int frames)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // The casts keep the bits: 0xffffffff becomes -1 and is written as four 0xff bytes.
    out.writeInt (static_cast<int> (riffSize));
    out.write ("WAVEfmt ", 8);
    // The format fields that follow take 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes. The whole header is 44
    // bytes long, and each frame after it takes 4.
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (2);
    out.writeInt (48000);
    out.writeInt (48000 * 4);
    out.writeShort (4);
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt (static_cast<int> (dataSize));
    // The number of frames written is independent of the sizes claimed above, which lets a test
    // make the two disagree.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
            out.writeShort (static_cast<short> (8000.0 * std::sin (0.05 * i)));
    return out.getMemoryBlock();
}

class HostCommandLine : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, but TearDown still runs.
        ASSERT_TRUE (folder.createDirectory());
        // One second, 48000 frames. The test of the cut file expects that number in the host's
        // message, so the two must change together.
        murlhost::Audio second { juce::AudioBuffer<float> (2, 48000), 48000.0 };
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < second.samples.getNumSamples(); ++i)
                second.samples.setSample (c, i, 0.25f * (float) std::sin (0.05 * i));
        juce::String error;
        ASSERT_TRUE (murlhost::writeWav (good(), second, error)) << error;
    }

    // JUCE does not follow symbolic links here by default, so a link that points back at this
    // folder is removed as a link.
    void TearDown() override { folder.deleteRecursively(); }

    // The one line the host printed, or what it printed besides.
    static juce::String onlyLine (const HostRun& run)
    {
        // Trailing line ends are trimmed first. Any other number of lines, none included, returns
        // text that cannot equal an expected message and shows all of stderr in the failure.
        auto lines = juce::StringArray::fromLines (run.errors.trimEnd());
        return lines.size() == 1 ? lines[0] : "not one line: " + run.errors;
    }

    juce::File good() const { return folder.getChildFile ("good.wav"); }
    std::string namesInFolder() const
    {
        juce::StringArray names;
        for (const auto& entry :
             juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());
        // Directory iteration promises no order, so the names are sorted before they are compared
        // as one string.
        names.sort (false);
        return names.joinIntoString (" ").toStdString();
    }

    // createTempFile only picks an unused name; SetUp makes the folder.
    const juce::File folder = juce::File::createTempFile ("murl-host-command-line");
};

TEST_F (HostCommandLine, AnOutputThatIsAFolderIsRefusedAndTheFolderLeftAlone)
{
    const auto output = folder.getChildFile ("some-folder");
    ASSERT_TRUE (output.createDirectory());

    // The slash is added to the string because juce::File drops a trailing one from its path. The
    // expected message therefore names the folder without it.
    const auto run
        = runHost ({ good().getFullPathName().toStdString(), output.getFullPathName().toStdString() + "/" }, folder);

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
    // Makes sure that the 100000 bytes kept below are a real cut: the header still announces every
    // frame, but the data stops early.
    ASSERT_GT (whole.getSize(), 100000u);
    const auto cut = folder.getChildFile ("cut.wav");
    ASSERT_TRUE (cut.replaceWithData (whole.getData(), 100000));
    const auto output = folder.getChildFile ("out.wav");

    const auto run = runHost ({ cut.getFullPathName().toStdString(), output.getFullPathName().toStdString() }, folder);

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
        = runHost ({ good().getFullPathName().toStdString(), output.getFullPathName().toStdString() }, folder);

    EXPECT_EQ (run.ended, "exited with 1");
    EXPECT_EQ (onlyLine (run), "murl-host: cannot write " + output.getFullPathName() + ": the folder "
                                   + missing.getFullPathName() + " does not exist");
    // The host must not create the missing folder on its way to refusing.
    EXPECT_FALSE (missing.exists());
}
TEST_F (HostCommandLine, AnOutputThatNamesTheInputOnDiskIsRefusedAndTheInputKept)
{
    // "linked" points at the folder that contains it, so linked/good.wav reaches the input by
    // another path. hard.wav is a second name for the same file, which resolving paths cannot
    // reveal; only the file's identity on disk can.
    ASSERT_TRUE (folder.createSymbolicLink (folder.getChildFile ("linked"), false));
    ASSERT_EQ (
        link (good().getFullPathName().toRawUTF8(), folder.getChildFile ("hard.wav").getFullPathName().toRawUTF8()), 0);
    juce::MemoryBlock before;
    ASSERT_TRUE (good().loadFileAsData (before));

    // Run in the folder, as a user names files where they stand.
    for (const std::string output : { "good.wav", "./good.wav", "linked/good.wav", "hard.wav" })
    {
        SCOPED_TRACE (output);
        const auto run = runHost ({ "good.wav", output }, folder);

        EXPECT_EQ (run.ended, "exited with 1");
        EXPECT_EQ (onlyLine (run), "murl-host: will not overwrite the input " + good().getFullPathName()
                                       + "; name another output file");
        juce::MemoryBlock after;
        EXPECT_TRUE (good().loadFileAsData (after) && after == before);
    }
}

// Only the audio that a file holds is read, whatever its header says, and no more memory is taken than that audio.
TEST_F (HostCommandLine, AHeaderClaimingMoreAudioThanTheFileHoldsIsRefusedBeforeRoomIsMadeForIt)
{
    const auto claims = folder.getChildFile ("claims.wav");
    const auto gigabyte = 1u << 30;
    // The file holds 44 + 25000 * 4 = 100044 bytes but claims 2^30 bytes of audio, which is
    // 268435456 frames of 4 bytes. As stereo floats they would take 2 GiB, twice the limit the
    // host runs under. The 36 added to the RIFF size is the part of the header after that field.
    ASSERT_TRUE (claims.replaceWithData (wavClaiming (gigabyte + 36, gigabyte, 25000).getData(), 100044));
    const auto output = folder.getChildFile ("out.wav");

    const auto run = runHost ({ claims.getFullPathName().toStdString(), output.getFullPathName().toStdString() },
                              folder, withinOneGigabyte);

    EXPECT_EQ (run.ended, "exited with 1");
    EXPECT_EQ (onlyLine (run), "murl-host: cannot read " + claims.getFullPathName()
                                   + ": the file ends before the 268435456 sample frames its header announces");
    EXPECT_FALSE (output.exists());
}

// A recorder that streams, or a program writing to a pipe, leaves the sizes at their largest; the audio is what the
// file holds after the header.
TEST_F (HostCommandLine, AStreamedFileWhoseSizesAreUnsetIsReadToItsEnd)
{
    const auto streamed = folder.getChildFile ("streamed.wav");
    // Taken literally, the data size would mean 1073741823 frames; the file really holds 48000,
    // and the output must have that many.
    const auto written = wavClaiming (0xffffffffu, 0xffffffffu, 48000);
    ASSERT_TRUE (streamed.replaceWithData (written.getData(), written.getSize()));
    const auto output = folder.getChildFile ("out.wav");

    const auto run = runHost ({ streamed.getFullPathName().toStdString(), output.getFullPathName().toStdString() },
                              folder, withinOneGigabyte);

    ASSERT_EQ (run.ended, "exited with 0") << run.errors;
    juce::String error;
    const auto result = murlhost::readWav (output, error);
    ASSERT_TRUE (result.has_value()) << error;
    EXPECT_EQ (result->samples.getNumChannels(), 2);
    EXPECT_EQ (result->samples.getNumSamples(), 48000);
}

TEST_F (HostCommandLine, AskedForHelpItSaysHowToUseItAndWritesNothing)
{
    for (const std::string asked : { "--help", "-h" })
    {
        SCOPED_TRACE (asked);
        const auto run = runHostWith ({ asked }, folder);

        EXPECT_EQ (run.ended, "exited with 0");
        // The line end is part of the comparison, so nothing may follow on the usage line. Help
        // goes to stdout, and stderr must stay empty.
        EXPECT_TRUE (run.said.startsWith ("usage: murl-host [--print-parameters] <MURL.vst3> [in.wav [out.wav]]\n"))
            << run.said;
        EXPECT_EQ (run.errors, "");
        EXPECT_EQ (namesInFolder(), "good.wav");
    }
}

TEST_F (HostCommandLine, ABundleThatDoesNotLoadLeavesNoSynthesisedLoopBesideIt)
{
    // No bundle exists at this path and no input is named; good.wav must still be the folder's
    // only entry afterwards.
    const auto run = runHostWith ({ folder.getChildFile ("MURL.vst3").getFullPathName().toStdString() }, folder);

    EXPECT_EQ (run.ended, "exited with 1");
    EXPECT_EQ (namesInFolder(), "good.wav");
}

// The reason is given. Root may write a folder of any
// mode, but not a file system mounted read-only; as root the host is run as nobody for the folder of mode 0555.
TEST_F (HostCommandLine, AnOutputFolderThatCannotBeWrittenInIsRefusedWithTheReason)
{
    const auto closed = folder.getChildFile ("closed");
    ASSERT_TRUE (closed.createDirectory());
    // In `sh -c`, the word after the script becomes $0, here the folder to mount over, and the
    // host's command line that runHostWith appends becomes "$@". The exec replaces the shell, so
    // the exit code seen is the host's. The mount exists only in that process's namespace.
    const auto readOnlyMount = std::vector<std::string> { "unshare",
                                                          "--user",
                                                          "--map-root-user",
                                                          "--mount",
                                                          "sh",
                                                          "-c",
                                                          R"(mount -t tmpfs -o ro tmpfs "$0" && exec "$@")",
                                                          closed.getFullPathName().toStdString() };
    // Tries the same mount without starting the host. The single quotes keep the outer shell from
    // expanding $0. If it fails, the whole test is skipped, the mode 0555 case included.
    const auto probe = "unshare --user --map-root-user --mount sh -c 'mount -t tmpfs -o ro tmpfs \"$0\"' '"
                       + closed.getFullPathName() + "' 2>/dev/null";
    if (std::system (probe.toRawUTF8()) != 0)
        GTEST_SKIP() << "no read-only file system can be mounted here in a namespace of the test's own";
    // Stays empty for an ordinary user, whom mode 0555 already stops, so the host is then started
    // directly.
    auto asAnotherUser = std::vector<std::string> {};
    if (geteuid() == 0)
        asAnotherUser = { "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups" };

    struct Case
    {
        const char* name;
        std::vector<std::string> before;
        mode_t mode;
        // The system's message for the error, EROFS in the first case and EACCES in the second.
        const char* reason;
    };
    for (const auto& [name, before, mode, reason] :
         { Case { "a read-only mount", readOnlyMount, 0755, "Read-only file system" },
           Case { "mode 0555", asAnotherUser, 0555, "Permission denied" } })
    {
        SCOPED_TRACE (name);
        ASSERT_EQ (chmod (closed.getFullPathName().toRawUTF8(), mode), 0);
        const auto output = closed.getChildFile ("out.wav");

        const auto run = runHost ({ good().getFullPathName().toStdString(), output.getFullPathName().toStdString() },
                                  folder, before);

        EXPECT_EQ (run.ended, "exited with 1");
        EXPECT_EQ (onlyLine (run), "murl-host: cannot write " + output.getFullPathName() + ": the folder "
                                       + closed.getFullPathName() + " cannot be written in (" + reason + ")");
    }
    // Gives the owner write permission again before TearDown deletes the folder.
    chmod (closed.getFullPathName().toRawUTF8(), 0755);
}
} // namespace

/*
 * Checks how the shipped presets are brought up to date on disk, which happens whenever a
 * processor is constructed. A sync writes each embedded preset that differs from its file, deletes
 * presets that the old manifest lists but that are no longer shipped, and then writes the new
 * manifest. If a write fails, the deletions and the manifest are held back and a process-wide flag
 * is raised, so a later sync can finish the work. Files in the User folder and files that no
 * manifest names are left alone.
 */
#include "state/FactoryPresets.h"
#include "StateTestSupport.h"
#include "state/EmbeddedResources.h"

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>

namespace
{
using namespace state_testing;
using namespace korvel::state;

// Returns the embedded text of a preset, to compare with what is on disk.
juce::String shippedBytesOf (const juce::String& fileName)
{
    const auto bytes = findResource (resourceNameForFile (fileName));
    return juce::String::fromUTF8 (bytes.data, bytes.size);
}

class FactoryPresets : public ::testing::Test
{
protected:
    juce::File root() const { return appData.presetsRoot(); }
    juce::File manifest() const { return root().getChildFile (shippedManifestName); }

    // Writes a file below the presets root and creates its folders as needed. The line ending is
    // passed explicitly because the framework's default would turn each "\n" into "\r\n".
    juce::File write (const juce::String& relativePath, const juce::String& content)
    {
        auto file = root().getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText (content, false, false, "\n"));
        return file;
    }

    // Runs one sync with the real list of presets, without the cost of a processor.
    ShippedPresetSyncResult sync() { return syncShippedPresets (root(), getShippedPresets()); }

    TemporaryAppData appData;
};

TEST_F (FactoryPresets, AFirstStartInstallsTheTenPresetsAndTheManifest)
{
    {
        // Constructing the processor is what installs the files; no other call is made.
        MURLAPAudioProcessor processor;
        EXPECT_FALSE (factoryPresetsUpdateFailed().load());
        EXPECT_FLOAT_EQ (realValue (processor, "Threshold"), -24.0f);
    }

    for (const auto& preset : getShippedPresets())
    {
        // Compared as raw bytes, so a changed line ending or an added header would show.
        juce::MemoryBlock onDisk;
        ASSERT_TRUE (root().getChildFile (preset.relativePath).loadFileAsData (onDisk)) << preset.relativePath;
        const auto bytes = findResource (resourceNameForFile (preset.fileName));
        EXPECT_EQ (onDisk, juce::MemoryBlock (bytes.data, (size_t) bytes.size)) << preset.relativePath;
    }

    EXPECT_EQ (manifest().loadFileAsString(),
               "Factory/Default.kor\nFactory/Kick Natural Decay.kor\nFactory/Kick Starting Point.kor\n"
               "Factory/Kick Super Tight.kor\nFactory/Snare Natural Decay.kor\nFactory/Snare Starting Point.kor\n"
               "Factory/Snare Super Tight.kor\nFactory/Toms Natural Decay.kor\nFactory/Toms Starting Point.kor\n"
               "Factory/Toms Super Tight.kor\n");
    EXPECT_TRUE (root().getChildFile ("User").isDirectory());
}

TEST_F (FactoryPresets, AnEditedFactoryPresetIsRestoredAndUserPresetsAreLeftAlone)
{
    ASSERT_TRUE (sync().succeeded());
    // Both files get the same text, so only their folder decides that one is restored and the
    // other kept.
    const auto edited = write ("Factory/Kick Super Tight.kor", "<MURLParams/>");
    const auto mine = write ("User/Mine.kor", "<MURLParams/>");

    {
        MURLAPAudioProcessor processor;
    }

    EXPECT_EQ (edited.loadFileAsString(), shippedBytesOf ("Kick Super Tight.kor"));
    EXPECT_EQ (mine.loadFileAsString(), "<MURLParams/>");
}

TEST_F (FactoryPresets, PresetsNoLongerShippedAreRemovedButNothingElse)
{
    // The first sync puts the current presets in place, so that the second has just the old ones
    // to deal with.
    ASSERT_TRUE (sync().succeeded());
    const juce::StringArray keptFiles { "User/Mine.kor", "Factory/Default.kor", "Factory/Keep.kor", "Elsewhere/x.kor" };
    write ("User/Mine.kor", "mine");
    write ("Factory/Old.kor", "old");
    write ("Factory/Keep.kor", "not in any manifest");
    write ("Elsewhere/x.kor", "x");

    // This stands for the manifest of an earlier install, with all three kinds of line ending
    // mixed. Of its lines, only Factory/Old.kor names a file to delete. The others name a User
    // preset, a current preset, a path with dots or a drive in it, or no file at all.
    // Factory/Keep.kor exists but is not listed, so it stays too.
    write (shippedManifestName, "Factory/Old.kor\r\n"
                                "User/Mine.kor\r"
                                "user/../User/Mine.kor\n"
                                "./User/Mine.kor\n"
                                "User/./Mine.kor\n" // a User preset by another spelling
                                "./Factory/Default.kor\n"
                                "Factory/./Default.kor\n"
                                "Factory//Default.kor\n" // a current preset by other spellings
                                "Elsewhere/y/../x.kor\n"
                                "C:/Windows/x.kor\n"
                                "Factory/\n"
                                "\n"
                                "~/x.kor\n");

    const auto result = sync();
    EXPECT_TRUE (result.succeeded());
    // Lines that are passed over do not count as failed deletes.
    EXPECT_EQ (result.failedDeletes, 0);
    EXPECT_FALSE (root().getChildFile ("Factory/Old.kor").exists());

    for (const auto& kept : keptFiles)
        EXPECT_TRUE (root().getChildFile (kept).existsAsFile()) << kept;

    EXPECT_FALSE (manifest().loadFileAsString().contains ("Old"));
    // The new manifest lists the ten current presets and carries nothing over from the old one.
    EXPECT_EQ (juce::StringArray::fromLines (manifest().loadFileAsString().trimEnd()).size(), 10);
}

TEST_F (FactoryPresets, AFailedWriteKeepsTheOldFilesAndTheManifestAndRaisesTheFlag)
{
    ASSERT_TRUE (sync().succeeded());
    write ("Factory/Old.kor", "old");
    const auto oldManifest = "Factory/Old.kor\n";
    write (shippedManifestName, oldManifest);

    // A folder stands where a shipped preset should go.
    auto blocked = root().getChildFile ("Factory/Toms Super Tight.kor");
    // Creating a file inside makes the path a folder that is not empty, so the preset cannot
    // replace it.
    blocked.deleteFile();
    blocked.getChildFile ("inside").create();

    auto result = sync();
    // The old manifest has to survive the failure: it is the one record that Factory/Old.kor was
    // shipped. Had it been rewritten, the later sync would no longer know to delete that file.
    EXPECT_EQ (result.failedWrites, 1);
    EXPECT_FALSE (result.manifestWritten);
    EXPECT_TRUE (factoryPresetsUpdateFailed().load());
    EXPECT_TRUE (root().getChildFile ("Factory/Old.kor").existsAsFile());
    EXPECT_EQ (manifest().loadFileAsString(), oldManifest);

    blocked.deleteRecursively();
    // With the way clear, the same call finishes the work and lowers the flag.
    EXPECT_TRUE (sync().succeeded());
    EXPECT_FALSE (factoryPresetsUpdateFailed().load());
    EXPECT_FALSE (root().getChildFile ("Factory/Old.kor").exists());
}

TEST_F (FactoryPresets, ADiskThatFillsUpMidWriteLeavesTheFileAsItWas)
{
    ASSERT_TRUE (sync().succeeded());
    const auto edited = write ("Factory/Default.kor", "edited by hand");

    struct rlimit previous
    {
    };
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. Once it
    // is ignored, the write fails with an error instead, much as on a full disk.
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    struct rlimit tiny = previous;
    // 100 bytes is less than the 600 of Default.kor, so its write breaks off partway. Only the
    // soft limit is lowered, so it can be raised again afterwards.
    tiny.rlim_cur = 100;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &tiny), 0);
    const auto result = sync();
    // The limit holds for the whole process, so it is lifted before anything else writes a file.
    setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, oldHandler);

    // Only the edited preset is counted: the other nine already match and are not written again.
    EXPECT_EQ (result.failedWrites, 1);
    EXPECT_EQ (edited.loadFileAsString(), "edited by hand");
    EXPECT_TRUE (factoryPresetsUpdateFailed().load());
}

TEST_F (FactoryPresets, UnusableRootsAndMissingResourcesAreReported)
{
    root().getParentDirectory().createDirectory();
    // With a plain file in place of the root no folder can be made. This counts as one failure,
    // not one for each preset, and the file is left as it is.
    root().replaceWithText ("a file where the root should be");
    auto result = sync();
    EXPECT_EQ (result.failedWrites, 1);
    EXPECT_TRUE (factoryPresetsUpdateFailed().load());
    EXPECT_EQ (root().loadFileAsString(), "a file where the root should be");
    root().deleteFile();

    auto shipped = getShippedPresets();
    // The first extra entry has no embedded resource. The second has one but points into the User
    // folder, so it is refused and counted as a failed write.
    shipped.push_back ({ "Nowhere.kor", "Factory/Nowhere.kor" });
    shipped.push_back ({ "Default.kor", "User/Default.kor" });
    result = syncShippedPresets (root(), shipped);
    EXPECT_EQ (result.missingResources, 1);
    EXPECT_EQ (result.failedWrites, 1);
    EXPECT_FALSE (result.manifestWritten);
    EXPECT_FALSE (root().getChildFile ("User/Default.kor").exists());

    // A folder with something in it where the manifest goes: the framework would quietly replace an empty one.
    root().getChildFile (shippedManifestName).getChildFile ("inside").create();
    result = sync();
    EXPECT_FALSE (result.manifestWritten);
    // A manifest that cannot be written counts as a failed write as well.
    EXPECT_EQ (result.failedWrites, 1);
    EXPECT_TRUE (factoryPresetsUpdateFailed().load());
    root().getChildFile (shippedManifestName).deleteRecursively();
    EXPECT_TRUE (sync().succeeded());
}

// A pipe or a device where the manifest should be is never read: a pipe with no writer would hold the plug-in's
// construction, and with it a host scanning plug-ins, for good. It is replaced by the manifest.
TEST_F (FactoryPresets, AManifestThatIsNoRegularFileIsNotReadButReplaced)
{
    ASSERT_TRUE (root().createDirectory());

    // The first round puts a named pipe in the manifest's place, the second a link to a device
    // that never runs out of data.
    for (const bool pipe : { true, false })
    {
        if (pipe)
            ASSERT_EQ (::mkfifo (manifest().getFullPathName().toRawUTF8(), 0644), 0);
        else
            ASSERT_TRUE (juce::File ("/dev/urandom").createSymbolicLink (manifest(), true));

        // The sync runs on its own thread, so that a read that never returns can be noticed. The
        // future's destructor waits for that thread, so a stuck reader has to be let go before the
        // test can end.
        auto done = std::async (std::launch::async, [this] { return sync(); });

        if (done.wait_for (std::chrono::seconds (20)) != std::future_status::ready)
        {
            // Let the reader go, so that the test can fail instead of hanging.
            const auto writer = ::open (manifest().getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close (writer);
            ADD_FAILURE() << (pipe ? "waited on a pipe" : "read a device for seconds");
        }

        EXPECT_TRUE (done.get().succeeded()) << pipe;
        // The link itself must be replaced; writing through it would send the manifest to the
        // device.
        EXPECT_FALSE (manifest().isSymbolicLink()) << pipe;
        EXPECT_TRUE (manifest().loadFileAsString().startsWith ("Factory/Default.kor\n")) << pipe;
        // Clears the place for the next round, where creating the link needs the name to be free.
        ASSERT_TRUE (manifest().deleteFile());
    }
}

TEST (FactoryPresetPaths, NormalisingAndShippedPathRules)
{
    // Outer spaces go, backslashes become slashes, leading slashes are dropped and repeated ones
    // collapse into one.
    EXPECT_EQ (normaliseRelativePath ("  \\\\Factory\\\\x.kor "), "Factory/x.kor");
    EXPECT_EQ (normaliseRelativePath ("//a///b"), "a/b");

    // Users/x.kor passes because the whole name of the first folder is compared with User, not
    // just its beginning.
    for (const auto* good : { "Factory/Default.kor", "Drums/Live/Snare.kor", "Users/x.kor" })
        EXPECT_TRUE (isValidShippedPath (good)) << good;

    // A shipped path needs a folder and a file name, and may not climb with "..", name a drive or
    // lie in User in either spelling.
    for (const auto* bad : { "", "Default.kor", "Factory/", "Factory/../x", "C:/x", "User/x.kor", "user/x.kor" })
        EXPECT_FALSE (isValidShippedPath (bad)) << bad;
}
} // namespace

#include "state/PresetLibrary.h"
#include "StateTestSupport.h"

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace
{
using namespace state_testing;
using korvel::state::PresetResult;
using namespace std::string_literals;

class PresetLibrary : public ::testing::Test
{
protected:
    korvel::state::PresetLibrary& library() { return processor.getPresetLibrary(); }
    juce::File root() const { return appData.presetsRoot(); }

    juce::File write (const juce::String& relativePath, const juce::String& content)
    {
        auto file = root().getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText (content));
        return file;
    }

    bool load (const juce::String& id) { return library().loadPresetFile (library().resolvePresetFile (id)); }

    TemporaryAppData appData;
    MURLAPAudioProcessor processor;
};

TEST_F (PresetLibrary, IdentifiersResolveInsideTheRootOnly)
{
    const auto defaultFile = root().getChildFile ("Factory/Default.kor").getFullPathName();

    for (const auto* id : { "Factory/Default", "  Factory\\Default.KOR  ", "/Factory//Default", "Factory/Default.kor" })
        EXPECT_EQ (library().resolvePresetFile (id), defaultFile) << id;

    for (const auto* id : { "../Notes", "Factory/..x", "C:/Temp/x", "", "   ", "~/../x" })
        EXPECT_EQ (library().resolvePresetFile (id), "") << id;

    // Names that the framework would read as a home folder stay plain names inside the root.
    for (const auto* id : { "~", "~x", "~/x", "User/~x", "~root/x" })
    {
        const juce::File resolved (
            library().resolvePresetFile (juce::String (id).contains ("/") ? id : juce::String ("User/") + id));
        EXPECT_TRUE (resolved.isAChildOf (root())) << id;
    }

    EXPECT_TRUE (juce::File (library().resolvePresetFile ("Factory/Missing")).isAChildOf (root()));
    EXPECT_FALSE (load ("Factory/Missing"));

    // A host state can hand over an identifier of any length; it resolves as a short one does, and ends.
    const auto slashes = juce::String::repeatedString ("/", 100000);
    EXPECT_EQ (library().resolvePresetFile (slashes + "Factory" + slashes + "Default"), defaultFile);
    const auto deep = juce::String::repeatedString ("a/", 200000);
    EXPECT_EQ (library().resolvePresetFile (deep + "x"), root().getFullPathName() + "/" + deep + "x.kor");
}

TEST_F (PresetLibrary, ABareNamePrefersTheUserFolder)
{
    EXPECT_EQ (library().resolvePresetFile ("Default"), root().getChildFile ("Factory/Default.kor").getFullPathName());

    write ("User/Default.kor", "<MURLParams/>");
    EXPECT_EQ (library().resolvePresetFile ("Default"), root().getChildFile ("User/Default.kor").getFullPathName());

    root().getChildFile ("User/Only.kor").createDirectory(); // a folder of that name is no preset
    EXPECT_EQ (library().resolvePresetFile ("Only"), "");

    write ("User/~x.kor", "<MURLParams/>");
    EXPECT_EQ (library().resolvePresetFile ("~x"), root().getChildFile ("User/~x.kor").getFullPathName());
}

TEST_F (PresetLibrary, LoadingAppliesOnlyValidPresets)
{
    write ("User/Partial.kor", R"(<MURLParams><PARAM id="Tail" value="9999"/><LEARN_PROFILE x="1"/></MURLParams>)");
    setReal (processor, "Hold", 300.0f);
    ASSERT_TRUE (load ("User/Partial"));
    EXPECT_FLOAT_EQ (realValue (processor, "Tail"), 1000.0f); // clamped to the range's end
    EXPECT_FLOAT_EQ (realValue (processor, "Hold"), 50.0f);   // missing, so back at its default
    EXPECT_FALSE (processor.apvts.state.getChildWithName ("LEARN_PROFILE").isValid());

    const auto before = snapshot (processor);

    for (const auto* bad : {
             R"(<murlparams><PARAM id="Tail" value="20"/></murlparams>)", // passes the validator, not the type test
             R"(<MURLParams><PARAM id="Unknown" value="20"/></MURLParams>)",
             R"(<MURLParams><PARAM id="Tail" value="twenty"/></MURLParams>)",
             "<MURLParams><PARAM id=\"Tail\" value=\"20\"/>",
             "not xml at all",
             "",
         })
    {
        write ("User/Bad.kor", bad);
        EXPECT_FALSE (load ("User/Bad")) << bad;
        EXPECT_EQ (snapshot (processor), before) << bad;
    }

    EXPECT_FALSE (library().loadPresetFile (""));
    EXPECT_FALSE (library().loadPresetFile (root().getChildFile ("User").getFullPathName()));
}

TEST_F (PresetLibrary, ListsPresetsBelowTheRootSorted)
{
    write ("Loose.kor", "<MURLParams/>");
    write ("Drums/Live/Snare.kor", "<MURLParams/>");
    write ("User/alpha.kor", "<MURLParams/>");
    write ("User/notes.txt", "");

    const auto ids = library().listPresetIds();
    EXPECT_FALSE (ids.contains ("Loose"));
    EXPECT_TRUE (ids.contains ("Drums/Live/Snare"));
    EXPECT_FALSE (ids.contains ("User/notes"));
    EXPECT_EQ (ids.size(), 12);
    EXPECT_EQ (ids[0], "Drums/Live/Snare");
    EXPECT_EQ (ids[1], "Factory/Default");
    EXPECT_EQ (ids[11], "User/alpha");
}

// Names and links that come with files from other systems: every preset is listed once, under an identifier that
// resolves to that very file, and a name that is not UTF-8 is left out rather than read.
TEST_F (PresetLibrary, ListsEachPresetOnceUnderAnIdentifierOfItsOwnFile)
{
    write ("User/Plain.kor", "<MURLParams/>");
    write ("User/x.kor", "<MURLParams/>");
    write ("User/x.kor.kor", "<MURLParams/>");
    write ("User/Trailing .kor", "<MURLParams/>");

    const auto user = root().getChildFile ("User").getFullPathName().toStdString();
    for (const auto& name : { "/\xef\x63\xaf\x6f.kor"s, "/\xc9\xea.kor"s })
        ASSERT_EQ (::close (::open ((user + name).c_str(), O_CREAT | O_WRONLY, 0644)), 0);
    ASSERT_EQ (::mkdir ((user + "/\xe4").c_str(), 0755), 0);
    ASSERT_EQ (::close (::open ((user + "/\xe4/Inside.kor").c_str(), O_CREAT | O_WRONLY, 0644)), 0);

    // A link back up, a link to a folder beside the root, and a second link met on the way through that one.
    const auto elsewhere = appData.base().getChildFile ("Elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory()
                 && elsewhere.getChildFile ("Shared.kor").replaceWithText ("<MURLParams/>"));
    ASSERT_TRUE (root().getChildFile ("User").createSymbolicLink (root().getChildFile ("User/Loop"), false));
    ASSERT_TRUE (elsewhere.createSymbolicLink (root().getChildFile ("User/Linked"), false));
    ASSERT_TRUE (root().getChildFile ("Factory").createSymbolicLink (elsewhere.getChildFile ("Factory"), false));

    auto ids = library().listPresetIds();
    juce::StringArray users;
    for (const auto& id : ids)
        if (!id.startsWith ("Factory/"))
            users.add (id);

    EXPECT_EQ (users, juce::StringArray ({ "User/Linked/Shared", "User/Plain", "User/x" }));
    EXPECT_EQ (ids.size(), 13);

    for (const auto& id : ids)
        EXPECT_TRUE (juce::File (library().resolvePresetFile (id)).existsAsFile()) << id;
}

// Inode numbers repeat from one file system to the next: the root folder of each is commonly 1, as are /dev and
// the shared-memory file system mounted on /dev/shm. A folder must not be taken for one on the path by its number.
TEST_F (PresetLibrary, AFolderOnAnotherFileSystemIsListed)
{
    struct stat devices
    {
    }, shared {};
    if (::stat ("/dev", &devices) != 0 || ::stat ("/dev/shm", &shared) != 0 || devices.st_ino != shared.st_ino
        || devices.st_dev == shared.st_dev)
        GTEST_SKIP() << "no folder here shares an inode number with its parent on another file system";

    const auto preset = juce::File ("/dev/shm").getNonexistentChildFile ("murl-listing", ".kor", false);
    ASSERT_TRUE (preset.replaceWithText ("<MURLParams/>"));
    ASSERT_TRUE (juce::File ("/dev").createSymbolicLink (root().getChildFile ("User/Devices"), false));

    const auto ids = library().listPresetIds();
    preset.deleteFile();
    EXPECT_TRUE (ids.contains ("User/Devices/shm/" + preset.getFileNameWithoutExtension()));
}

TEST (UserPresetNames, CleaningGivesSafeStableNames)
{
    using korvel::state::sanitiseUserPresetName;

    const std::pair<juce::String, juce::String> cases[] = {
        { "  My Kick.KOR ", "My Kick" },
        { "a:b/c?d", "a b c d" },
        { "Snare...", "Snare" },
        { "Tom  \t  Fill", "Tom Fill" },
        { "x.kor.kor", "x" }, // cleaned to the end, so the name checked is the name saved
        { "x.kor.", "x" },
        { "a..b", "a.b" }, // no cleaned name holds "..", which the resolver refuses
        { "v1...2", "v1.2" },
        { "~x", "~x" },
        { juce::String::repeatedString ("k", 70), juce::String::repeatedString ("k", 64) },
        { juce::String::repeatedString ("k", 63) + " .x", juce::String::repeatedString ("k", 63) },
        { "COM0", "COM0" },
        { "COM10", "COM10" },
        { "LPTx", "LPTx" },
        { "", "" },
        { "...", "" },
        { " . . ", "" },
        { "??", "" },
        { "CON", "" },
        { "con", "" },
        { "Aux", "" },
        { "NUL.kor", "" },
        { "COM3", "" },
        { "lpt9.txt", "" },
    };

    for (const auto& [typed, cleaned] : cases)
    {
        EXPECT_EQ (sanitiseUserPresetName (typed), cleaned) << typed;
        EXPECT_EQ (sanitiseUserPresetName (cleaned), cleaned) << "not stable: " << typed;
    }
}

TEST_F (PresetLibrary, SavingWritesThePresetFormat)
{
    // Loading the fixture and saving it again must give the same bytes: line ends, declaration, order, numbers.
    const auto fixture = juce::File (MURL_TEST_FIXTURES).getChildFile ("user-preset.kor");
    ASSERT_TRUE (library().loadPresetFile (fixture.getFullPathName()));
    EXPECT_FLOAT_EQ (realValue (processor, "Out"), -2.25f);

    juce::String id;
    const auto result = library().saveUserPreset ("  Fixture.kor ", id);
    ASSERT_TRUE (result.succeeded()) << result.message;
    EXPECT_EQ (result.message, "");
    EXPECT_EQ (id, "User/Fixture");

    juce::MemoryBlock saved, expected;
    root().getChildFile ("User/Fixture.kor").loadFileAsData (saved);
    fixture.loadFileAsData (expected);
    EXPECT_EQ (saved.toString(), expected.toString());
}

TEST_F (PresetLibrary, AwkwardNamesSaveAndLoadAgain)
{
    for (const juce::String typed : { "a..b", "~x", "~", "x.kor.kor", "Kick: Big / Fat?", "Ünïcødé 鼓" })
    {
        setReal (processor, "Tail", 123.0f);
        juce::String id;
        ASSERT_TRUE (library().saveUserPreset (typed, id).succeeded()) << typed;

        const juce::File file (library().resolvePresetFile (id));
        EXPECT_TRUE (file.existsAsFile()) << typed;
        EXPECT_TRUE (file.isAChildOf (library().getUserFolder())) << typed;
        EXPECT_TRUE (library().listPresetIds().contains (id)) << typed;

        setReal (processor, "Tail", 5.0f);
        ASSERT_TRUE (load (id)) << typed;
        EXPECT_NEAR (realValue (processor, "Tail"), 123.0f, 1.0e-3f) << typed;
        EXPECT_TRUE (file.deleteFile()) << typed;
    }

    juce::String id = "unchanged";
    const auto invalid = library().saveUserPreset (" .. ", id);
    EXPECT_EQ (invalid.code, PresetResult::invalidName);
    EXPECT_EQ (invalid.message, "Invalid user preset name.");
    EXPECT_EQ (id, "");
}

TEST_F (PresetLibrary, ASavedPresetHoldsBypassButNoLearnProfileOrSlotFlag)
{
    setReal (processor, "Bypass", 1.0f);
    processor.apvts.state.setProperty ("isStateA", true, nullptr);
    processor.apvts.state.appendChild (juce::ValueTree ("LEARN_PROFILE"), nullptr);

    juce::String id;
    ASSERT_TRUE (library().saveUserPreset ("Flags", id).succeeded());
    const auto text = root().getChildFile ("User/Flags.kor").loadFileAsString();
    EXPECT_TRUE (text.contains ("<PARAM id=\"Bypass\" value=\"1.0\"/>"));
    EXPECT_FALSE (text.contains ("isStateA"));
    EXPECT_FALSE (text.contains ("LEARN_PROFILE"));
}

TEST_F (PresetLibrary, FailedWritesLeaveTheEarlierFileWhole)
{
    juce::String id;
    setReal (processor, "Tail", 200.0f);
    ASSERT_TRUE (library().saveUserPreset ("Keep", id).succeeded());
    const auto keep = root().getChildFile ("User/Keep.kor");
    const auto original = keep.loadFileAsString();
    setReal (processor, "Tail", 900.0f);

    // A process may write no file larger than a few bytes: writing the temporary file fails, as on a full disk.
    {
        struct rlimit previous
        {
        };
        ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
        const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
        struct rlimit tiny = previous;
        tiny.rlim_cur = 64;
        ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &tiny), 0);

        const auto result = library().saveUserPreset ("Keep", id);

        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, oldHandler);

        EXPECT_EQ (result.code, PresetResult::temporaryNotWritten);
        EXPECT_EQ (result.message, "Failed while writing temporary preset file.");
        EXPECT_EQ (id, "");
    }
    EXPECT_EQ (keep.loadFileAsString(), original);

    // A folder where the preset file should be: the replacement fails and the folder stays.
    root().getChildFile ("User/Blocked.kor").getChildFile ("inside").create();
    const auto blocked = library().saveUserPreset ("Blocked", id);
    EXPECT_EQ (blocked.code, PresetResult::notCommitted);
    EXPECT_TRUE (root().getChildFile ("User/Blocked.kor/inside").existsAsFile());

    // No temporary file is left behind by any of this.
    EXPECT_EQ (root().getChildFile ("User").findChildFiles (juce::File::findFiles, false, "*temp*").size(), 0);

    // A file where the user folder should be: the folder cannot be made.
    root().getChildFile ("User").deleteRecursively();
    root().getChildFile ("User").replaceWithText ("not a folder");
    EXPECT_EQ (library().saveUserPreset ("Any", id).code, PresetResult::noParentFolder);
}

TEST (PresetLibraryWithoutAppData, SavingAValidNameReportsTheMissingFolder)
{
    korvel::platform::FixedAppDataFolder nowhere { juce::File() };
    const korvel::platform::AppDataFolders::ScopedReplacement useIt (nowhere);
    MURLAPAudioProcessor processor;

    juce::String id = "unchanged";
    const auto result = processor.getPresetLibrary().saveUserPreset ("Kick", id);
    EXPECT_EQ (result.code, PresetResult::noParentFolder);
    EXPECT_EQ (result.message, "Failed to create preset parent directory.");
    EXPECT_EQ (id, "");
}
} // namespace

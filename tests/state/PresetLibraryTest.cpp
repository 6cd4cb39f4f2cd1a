#include "state/PresetLibrary.h"
#include "StateTestSupport.h"
#include "state/PresetFiles.h"

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace
{
// Set while a test listens to the syncs that the program asks of the system.
std::function<void (int)> onSync;
} // namespace

// Defined here, this takes the place of the system library's fsync in the whole test program: it shows each call to
// the test that listens, then has the system sync the file, as the library's would.
extern "C" int fsync (int descriptor)
{
    if (onSync)
        onSync (descriptor);
    return (int) ::syscall (SYS_fsync, descriptor);
}

namespace
{
using namespace state_testing;
using korvel::state::fileBehindLinks;
using korvel::state::PresetResult;
using namespace std::string_literals;

// Runs a job that may open a named pipe for reading. A job that waits on the pipe is let go by opening its other
// end, so that the test can report it instead of hanging; false then.
bool endsWithoutWaitingOn (const juce::File& pipe, const std::function<void()>& job)
{
    auto done = std::async (std::launch::async, job);

    if (done.wait_for (std::chrono::seconds (20)) == std::future_status::ready)
        return true;

    const auto writer = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        ::close (writer);
    done.wait();
    return false;
}

// The names in a folder, hidden ones too.
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (file.getFileName());
    names.sort (false);
    return names;
}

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

    // A link back up, a link to a folder beside the root, and in that one a link back to the folder it is in.
    const auto elsewhere = appData.base().getChildFile ("Elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory()
                 && elsewhere.getChildFile ("Shared.kor").replaceWithText ("<MURLParams/>"));
    ASSERT_TRUE (root().getChildFile ("User").createSymbolicLink (root().getChildFile ("User/Loop"), false));
    ASSERT_TRUE (elsewhere.createSymbolicLink (root().getChildFile ("User/Linked"), false));
    ASSERT_TRUE (elsewhere.createSymbolicLink (elsewhere.getChildFile ("Again"), false));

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

// Folders linked in from elsewhere may hold links of their own: each is followed, however deep, but never into a
// folder the walk is already inside.
TEST_F (PresetLibrary, LinksInsideLinkedFoldersAreFollowed)
{
    const auto sync = appData.base().getChildFile ("Sync"), drums = appData.base().getChildFile ("Drums");
    ASSERT_TRUE (sync.createDirectory() && drums.getChildFile ("Kits").createDirectory());
    ASSERT_TRUE (drums.getChildFile ("Nested.kor").replaceWithText ("<MURLParams/>"));
    ASSERT_TRUE (drums.getChildFile ("Kits/Deep.kor").replaceWithText ("<MURLParams/>"));
    ASSERT_TRUE (sync.createSymbolicLink (root().getChildFile ("User/Sync"), false));
    ASSERT_TRUE (drums.createSymbolicLink (sync.getChildFile ("Drums"), false));
    ASSERT_TRUE (sync.createSymbolicLink (drums.getChildFile ("Kits/Up"), false)); // back to a folder on the path

    juce::StringArray users;
    for (const auto& id : library().listPresetIds())
        if (id.startsWith ("User/"))
            users.add (id);

    EXPECT_EQ (users, juce::StringArray ({ "User/Sync/Drums/Kits/Deep", "User/Sync/Drums/Nested" }));
    ASSERT_TRUE (load ("User/Sync/Drums/Kits/Deep"));
}

// A linked library of many folders, met beside the user's own kit folders: the bound on how many folders a listing
// enters below a linked folder cuts short only what lies inside that folder, whichever order the system reads the
// folders in, and never the other kits or the shipped presets.
TEST_F (PresetLibrary, ALargeLinkedFolderCutsShortOnlyWhatLiesInsideIt)
{
    constexpr int bound = 10000;
    const auto samples = appData.base().getChildFile ("Library");
    for (int i = 0; i < bound; ++i)
        ASSERT_TRUE (samples.getChildFile ("Set " + juce::String (i) + "/Hit.kor").create()) << i;

    const auto user = root().getChildFile ("User");
    juce::StringArray kits;
    for (int kit = 1; kit <= 3; ++kit)
    {
        const auto folder = user.getChildFile ("Kit " + juce::String (kit));
        ASSERT_TRUE (folder.createDirectory() && folder.getChildFile ("Snare.kor").replaceWithText ("<MURLParams/>"));
        ASSERT_TRUE (samples.createSymbolicLink (folder.getChildFile ("Samples"), false));
        kits.add ("User/Kit " + juce::String (kit) + "/Snare");
    }

    const auto count = [this, &kits] (int expectedInEachLink)
    {
        const auto ids = library().listPresetIds();
        for (const auto& kit : kits)
        {
            EXPECT_TRUE (ids.contains (kit)) << kit;
            int inLink = 0;
            for (const auto& id : ids)
                inLink += id.startsWith (kit.upToLastOccurrenceOf ("/", true, false) + "Samples/") ? 1 : 0;
            EXPECT_EQ (inLink, expectedInEachLink) << kit;
        }
        int shipped = 0;
        for (const auto& id : ids)
            shipped += id.startsWith ("Factory/") ? 1 : 0;
        EXPECT_EQ (shipped, 10);
    };

    count (bound); // a linked folder of as many folders as the bound is listed whole
    ASSERT_TRUE (samples.getChildFile ("Set " + juce::String (bound) + "/Hit.kor").create());
    count (bound); // one folder more is cut, inside the linked folder only
}

// Only a regular file is a preset: a pipe or a device under a preset's name would hold the window for good, or fill
// the memory, and a file far larger than any preset is refused before it is read.
TEST_F (PresetLibrary, OnlyRegularFilesOfAPresetsSizeAreListedOrRead)
{
    const auto user = root().getChildFile ("User");
    const auto pipe = user.getChildFile ("x.kor");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (user.getChildFile ("z.kor"), false));

    const auto fixture = fixtureText ("user-preset.kor");
    const auto elsewhere = appData.base().getChildFile ("Elsewhere.kor");
    ASSERT_TRUE (elsewhere.replaceWithText (fixture));
    ASSERT_TRUE (elsewhere.createSymbolicLink (user.getChildFile ("Linked.kor"), false));
    write ("User/big.kor", fixture + juce::String::repeatedString (" ", (int) korvel::state::maxStoredFileBytes));
    write ("User/Fits.kor", fixture + juce::String::repeatedString (" ", 100000));

    juce::StringArray users;
    for (const auto& id : library().listPresetIds())
        if (id.startsWith ("User/"))
            users.add (id);
    ASSERT_EQ (users, juce::StringArray ({ "User/big", "User/Fits", "User/Linked" }));

    bool loaded = true;
    EXPECT_TRUE (endsWithoutWaitingOn (pipe, [&] { loaded = load ("User/x"); }));
    EXPECT_FALSE (loaded);
    EXPECT_FALSE (load ("User/z"));
    EXPECT_FALSE (load ("User/big"));

    ASSERT_TRUE (load ("User/Linked"));
    EXPECT_FLOAT_EQ (realValue (processor, "Out"), -2.25f);
    setReal (processor, "Out", 0.0f);
    ASSERT_TRUE (load ("User/Fits"));
    EXPECT_FLOAT_EQ (realValue (processor, "Out"), -2.25f);
}

// A preset that is a link to a file elsewhere, a synced folder's say, stays a link when it is saved over, and the
// file it links to takes the new content through a complete temporary file beside it.
TEST_F (PresetLibrary, SavingOverALinkUpdatesWhatItLinksTo)
{
    const auto synced = appData.base().getChildFile ("Synced");
    ASSERT_TRUE (synced.createDirectory());
    const auto mine = synced.getChildFile ("Mine.kor"), chained = synced.getChildFile ("Chained.kor");
    ASSERT_TRUE (mine.replaceWithText ("old") && chained.replaceWithText ("old"));

    const auto user = root().getChildFile ("User");
    ASSERT_EQ (::symlink ("../../../../Synced/Mine.kor", user.getChildFile ("Mine.kor").getFullPathName().toRawUTF8()),
               0);
    ASSERT_TRUE (chained.createSymbolicLink (synced.getChildFile ("Step.kor"), false));
    ASSERT_TRUE (synced.getChildFile ("Step.kor").createSymbolicLink (user.getChildFile ("Chain.kor"), false));

    // A ".." after a linked folder leads up from where that link leads, as the system reads it.
    const auto inner = synced.getChildFile ("Inner");
    ASSERT_TRUE (inner.createDirectory() && inner.createSymbolicLink (user.getChildFile ("Deeper"), false));
    ASSERT_EQ (::symlink ("Deeper/../Chained.kor", user.getChildFile ("Odd.kor").getFullPathName().toRawUTF8()), 0);

    for (const auto* name : { "Mine", "Chain", "Odd" })
    {
        setReal (processor, "Hold", 123.0f);
        juce::String id;
        ASSERT_TRUE (library().saveUserPreset (name, id).succeeded()) << name;
        EXPECT_TRUE (user.getChildFile (juce::String (name) + ".kor").isSymbolicLink()) << name;

        setReal (processor, "Hold", 5.0f);
        ASSERT_TRUE (load (id)) << name;
        EXPECT_FLOAT_EQ (realValue (processor, "Hold"), 123.0f) << name;
    }

    EXPECT_TRUE (mine.loadFileAsString().contains ("<MURLParams>"));
    EXPECT_TRUE (chained.loadFileAsString().contains ("<MURLParams>"));
    EXPECT_EQ (namesIn (synced), juce::StringArray ({ "Chained.kor", "Inner", "Mine.kor", "Step.kor" }));
    EXPECT_EQ (namesIn (user), juce::StringArray ({ "Chain.kor", "Deeper", "Mine.kor", "Odd.kor" }));
}

// A link whose end is no preset (a file of the user's, nothing at all), or one the next start would write back over
// (a shipped preset), would lose the user's file, the save, or every save for good: the preset itself takes the
// link's place, and what the link led to stays as it was.
TEST_F (PresetLibrary, ALinkToNoPresetOrIntoTheShippedPresetsIsReplacedByThePreset)
{
    const auto user = root().getChildFile ("User");
    const auto notes = appData.base().getChildFile ("Notes.txt");
    ASSERT_TRUE (notes.replaceWithText ("Kick: 4 ms attack, keep the beater"));
    ASSERT_TRUE (appData.base().getChildFile ("Synced").createDirectory());

    const std::pair<const char*, const char*> links[] = {
        { "Fac", "../Factory/Default.kor" },
        { "Gone", "/nonexistent-folder/Gone.kor" },
        { "Lost", "../../../../Synced/Lost.kor" }, // a folder that is there, and no file in it
        { "Notes", "../../../../Notes.txt" },
    };

    for (const auto& [name, end] : links)
    {
        const auto link = user.getChildFile (juce::String (name) + ".kor");
        ASSERT_EQ (::symlink (end, link.getFullPathName().toRawUTF8()), 0) << name;
        const auto endFile = fileBehindLinks (link);
        const auto endText = endFile.loadFileAsString();

        setReal (processor, "Hold", 123.0f);
        juce::String id;
        ASSERT_TRUE (library().saveUserPreset (name, id).succeeded()) << name;
        EXPECT_FALSE (link.isSymbolicLink()) << name;
        EXPECT_EQ (endFile.loadFileAsString(), endText) << name;
        EXPECT_EQ (endFile.exists(), endText.isNotEmpty()) << name;

        MURLAPAudioProcessor next; // its start puts the shipped presets back as they ship
        setReal (processor, "Hold", 5.0f);
        ASSERT_TRUE (load (id)) << name;
        EXPECT_FLOAT_EQ (realValue (processor, "Hold"), 123.0f) << name;
    }
}

// A folder in which the running user can make no file, though the files in it may be written: for a user, one
// without write permission; for the superuser, whom permissions do not stop, one marked immutable, where the file
// system has that mark. As it was again at the end.
class FolderWhereNoFileCanBeMade
{
public:
    explicit FolderWhereNoFileCanBeMade (const juce::File& folder)
        : path (folder.getFullPathName().toStdString())
    {
        if (mark (true))
        {
            const auto probe = path + "/probe";
            const auto descriptor = ::open (probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            holds = descriptor < 0;
            if (descriptor >= 0)
            {
                ::close (descriptor);
                ::unlink (probe.c_str());
            }
        }
    }

    ~FolderWhereNoFileCanBeMade() { mark (false); }

    bool holds = false;

private:
    bool mark (bool on) const
    {
        if (::geteuid() != 0)
            return ::chmod (path.c_str(), on ? 0555 : 0755) == 0;

        const auto descriptor = ::open (path.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        bool marked = descriptor >= 0 && ::ioctl (descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        marked = marked && ::ioctl (descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        if (descriptor >= 0)
            ::close (descriptor);
        return marked;
    }

    std::string path;
};

// A preset linked into a folder where no file can be made (a share the user may only write the files of): the
// temporary file cannot go beside it, so the preset takes the link's place, as every save did before, and the file
// linked to stays as it was.
TEST_F (PresetLibrary, ALinkIntoAFolderWhereNoFileCanBeMadeIsReplacedByThePreset)
{
    const auto shared = appData.base().getChildFile ("Shared");
    const auto mine = shared.getChildFile ("Mine.kor"), link = root().getChildFile ("User/Mine.kor");
    ASSERT_TRUE (shared.createDirectory() && mine.replaceWithText (fixtureText ("user-preset.kor")));
    ASSERT_TRUE (mine.createSymbolicLink (link, false));
    const auto before = mine.loadFileAsString();

    {
        const FolderWhereNoFileCanBeMade noNewFiles (shared);
        if (!noNewFiles.holds)
            GTEST_SKIP() << "no folder here refuses new files to this user";

        setReal (processor, "Hold", 123.0f);
        juce::String id;
        const auto result = library().saveUserPreset ("Mine", id);
        ASSERT_TRUE (result.succeeded()) << result.code << " " << result.message;
    }

    EXPECT_FALSE (link.isSymbolicLink());
    EXPECT_EQ (mine.loadFileAsString(), before);
    EXPECT_EQ (namesIn (shared), juce::StringArray ({ "Mine.kor" }));
    setReal (processor, "Hold", 5.0f);
    ASSERT_TRUE (load ("User/Mine"));
    EXPECT_FLOAT_EQ (realValue (processor, "Hold"), 123.0f);
}

// A save keeps the permissions of the preset it replaces (a preset kept private stays private), those of the file a
// link leads to too; a new preset gets the usual ones.
TEST_F (PresetLibrary, ASaveKeepsThePermissionsOfThePresetItReplaces)
{
    const auto modeOf = [] (const juce::File& file)
    {
        struct stat info = {};
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 0777) : -1;
    };
    const auto mask = ::umask (0);
    ::umask (mask);

    const auto own = root().getChildFile ("User/Own.kor"), linked = appData.base().getChildFile ("Synced/Linked.kor");
    juce::String id;
    ASSERT_TRUE (library().saveUserPreset ("Own", id).succeeded());
    EXPECT_EQ (modeOf (own), 0644 & ~(int) mask);
    ASSERT_TRUE (linked.getParentDirectory().createDirectory() && linked.replaceWithText ("<MURLParams/>"));
    ASSERT_TRUE (linked.createSymbolicLink (root().getChildFile ("User/Linked.kor"), false));

    for (const auto mode : { 0600, 0640, 0604, 0666 })
        for (const auto& file : { own, linked })
        {
            ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), (mode_t) mode), 0);
            ASSERT_TRUE (library().saveUserPreset (file.getFileNameWithoutExtension(), id).succeeded());
            EXPECT_EQ (modeOf (file), mode) << file.getFileName();
        }
    EXPECT_TRUE (root().getChildFile ("User/Linked.kor").isSymbolicLink());
}

// Before the rename the temporary file is synced to the disk, and the folder after it, so that a power cut leaves the
// old preset or the complete new one. Seen from the syncs the system is asked for: which file, and what the preset
// held at that moment.
struct Sync
{
    juce::String path, presetText;
};

TEST_F (PresetLibrary, ASaveSyncsThePresetBeforeItsRenameAndTheFolderAfterIt)
{
    const auto user = root().getChildFile ("User"), mine = user.getChildFile ("Mine.kor");
    setReal (processor, "Hold", 11.0f);
    juce::String id;
    ASSERT_TRUE (library().saveUserPreset ("Mine", id).succeeded());
    const auto oldText = mine.loadFileAsString();

    std::vector<Sync> syncs;
    onSync = [&] (int descriptor)
    {
        char path[4096] = {};
        const auto link = "/proc/self/fd/" + std::to_string (descriptor);
        const auto length = ::readlink (link.c_str(), path, sizeof (path) - 1);
        syncs.push_back (
            { juce::String::fromUTF8 (path, (int) juce::jmax ((ssize_t) 0, length)), mine.loadFileAsString() });
    };
    setReal (processor, "Hold", 22.0f);
    const auto saved = library().saveUserPreset ("Mine", id).succeeded();
    onSync = nullptr;
    ASSERT_TRUE (saved);
    const auto newText = mine.loadFileAsString();
    ASSERT_NE (newText, oldText);

    const auto temporary = std::find_if (syncs.begin(), syncs.end(),
                                         [&] (const Sync& sync)
                                         {
                                             const juce::File file (sync.path);
                                             return file.getParentDirectory() == user
                                                    && korvel::state::isTemporaryFileName (file.getFileName());
                                         });
    ASSERT_NE (temporary, syncs.end()) << "the temporary file was never synced";
    EXPECT_EQ (temporary->presetText, oldText) << "synced after the rename";

    const auto folder
        = std::find_if (temporary, syncs.end(), [&] (const Sync& sync) { return juce::File (sync.path) == user; });
    ASSERT_NE (folder, syncs.end()) << "the folder was not synced after the temporary file";
    EXPECT_EQ (folder->presetText, newText) << "the folder was synced before the rename";
}

// A save or a first start killed part-way leaves its temporary file. It is never listed, and once no write holds it
// and it is a few seconds old, the next library or the next save beside it removes it; nothing else goes.
TEST_F (PresetLibrary, TemporaryFilesLeftByAKilledWriteAreNeverListedAndDoNotPileUp)
{
    using korvel::state::isTemporaryFileName;
    juce::String id;
    ASSERT_TRUE (library().saveUserPreset ("Mine", id).succeeded());

    // Left as a killed write leaves them: empty, or whole but never renamed; and one that a write still holds.
    const auto leave = [] (const juce::File& folder, const juce::String& content, bool old)
    {
        const auto file = folder.getChildFile (
            ".korvel-temp-"
            + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()).paddedLeft ('0', 16));
        EXPECT_TRUE (isTemporaryFileName (file.getFileName())) << file.getFileName();
        EXPECT_TRUE (file.replaceWithText (content));
        if (old)
        {
            EXPECT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (2)));
        }
        return file;
    };

    const auto user = root().getChildFile ("User"), factory = root().getChildFile ("Factory");
    const auto preset = user.getChildFile ("Mine.kor").loadFileAsString();
    const juce::File stale[] = { leave (user, "", true), leave (user, preset, true), leave (factory, preset, true),
                                 leave (root(), "Factory/Default.kor\n", true) };
    const auto fresh = leave (user, preset, false);
    const auto held = leave (user, preset, true);
    const auto holder = ::open (held.getFullPathName().toRawUTF8(), O_RDONLY);
    ASSERT_EQ (::flock (holder, LOCK_EX), 0);

    // Files an earlier version's writes left under its own temporary names: in the factory folder and the root
    // they are the plug-in's own and go; in the user folder such a name may be a preset the user kept, and stays,
    // listed while it is a whole preset.
    const auto formerFactory = factory.getChildFile (".Default_temp1a2b3c4d.kor");
    const auto formerShipped = factory.getChildFile ("Snare Super Tight_temp7f.kor");
    const auto formerManifest = root().getChildFile (".Korvel-shipped-presets-v1_temp5e6f.txt");
    const auto formerUser = user.getChildFile ("Mine_temp12035fa5.kor");
    const auto formerAlone = user.getChildFile ("Solo_temp9e.kor");
    for (const auto& file : { formerFactory, formerShipped, formerManifest, formerUser, formerAlone })
    {
        ASSERT_TRUE (file.replaceWithText (preset));
        ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (2)));
    }

    juce::StringArray users;
    for (const auto& listed : library().listPresetIds())
        if (!listed.startsWith ("Factory/"))
            users.add (listed);
    EXPECT_EQ (users, juce::StringArray ({ "User/Mine", "User/Mine_temp12035fa5", "User/Solo_temp9e" }));

    {
        MURLAPAudioProcessor next;
    }

    for (const auto& file : stale)
        EXPECT_FALSE (file.exists()) << file.getFullPathName();
    EXPECT_TRUE (fresh.existsAsFile());
    EXPECT_TRUE (held.existsAsFile());
    EXPECT_FALSE (formerFactory.exists());
    EXPECT_FALSE (formerShipped.exists());
    EXPECT_FALSE (formerManifest.exists());
    EXPECT_TRUE (formerUser.existsAsFile());
    EXPECT_TRUE (formerAlone.existsAsFile());
    EXPECT_EQ (factory.getNumberOfChildFiles (juce::File::findFiles), 10);

    // Once let go and old enough, the next save beside it takes the held one too.
    ::close (holder);
    ASSERT_TRUE (fresh.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (2)));
    ASSERT_TRUE (library().saveUserPreset ("Mine", id).succeeded());
    EXPECT_EQ (namesIn (user), juce::StringArray ({ "Mine.kor", "Mine_temp12035fa5.kor", "Solo_temp9e.kor" }));
}

// A temporary file is stale only once it is old enough in the past: one dated ahead, as a synced folder brings it
// from a machine whose clock runs ahead, may be in the middle of its write there. What a save through a linked
// preset left beside the file the link leads to goes at the next start, as what a save left in the user folder does.
TEST_F (PresetLibrary, StaleTemporaryFilesGoBesideLinkedPresetsButNoneDatedAhead)
{
    const auto synced = appData.base().getChildFile ("Synced");
    const auto user = root().getChildFile ("User");
    ASSERT_TRUE (synced.createDirectory() && synced.getChildFile ("Mine.kor").replaceWithText ("<MURLParams/>"));
    ASSERT_TRUE (synced.getChildFile ("Mine.kor").createSymbolicLink (user.getChildFile ("Mine.kor"), false));
    ASSERT_TRUE (synced.getChildFile ("Notes.txt").replaceWithText ("mine"));

    const auto leave = [] (const juce::File& folder, juce::RelativeTime age)
    {
        const auto file = folder.getChildFile (
            ".korvel-temp-"
            + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()).paddedLeft ('0', 16));
        EXPECT_TRUE (korvel::state::isTemporaryFileName (file.getFileName())) << file.getFileName();
        EXPECT_TRUE (file.replaceWithText ("<MURLParams/>"));
        EXPECT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() - age));
        return file;
    };

    const auto staleBesideTheLinksEnd = leave (synced, juce::RelativeTime::minutes (2));
    const juce::File datedAhead[]
        = { leave (synced, juce::RelativeTime::minutes (-2)), leave (user, juce::RelativeTime::minutes (-2)),
            leave (user, juce::RelativeTime::days (-400)) };

    {
        MURLAPAudioProcessor next;
    }

    EXPECT_FALSE (staleBesideTheLinksEnd.exists());
    for (const auto& file : datedAhead)
        EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
    EXPECT_EQ (namesIn (synced).size(), 3);
    EXPECT_TRUE (synced.getChildFile ("Notes.txt").existsAsFile());
}

// A name the user gives a variation of a preset may have the form of an earlier version's temporary files. Such a
// preset is listed, whatever its age against the preset of the shorter name; hidden is only what a killed save of
// that version can have left beside its preset and no save can write: no whole preset.
TEST_F (PresetLibrary, PresetsNamedLikeAnEarlierVersionsTemporaryFilesAreListed)
{
    const auto user = root().getChildFile ("User");
    juce::String id;
    for (const auto* name : { "Groove", "Kick", "Snare", "Ballad" })
        ASSERT_TRUE (library().saveUserPreset (name, id).succeeded()) << name;
    const auto preset = user.getChildFile ("Groove.kor").loadFileAsString();

    enum class Made
    {
        saved,
        leftWhole,
        leftEmpty,
        leftCut
    };
    const struct
    {
        const char* name;
        Made made;
        bool olderThanItsPreset, listed;
    } cases[] = {
        { "Groove_temp120", Made::saved, false, true },
        { "Kick_temp2", Made::saved, true, true },
        { "Snare_tempfade", Made::saved, true, true },
        { "Ballad_temp80", Made::saved, true, true },
        { "Groove_temp20240101", Made::saved, true, true },
        { "Kick_temp1f2e3d4c", Made::saved, true, true },
        { "Groove_temp0c0ffee1", Made::leftWhole, true, true }, // no number of that version starts with a zero
        { "Groove_TEMP8f3a2b1c", Made::leftEmpty, false, true },
        { "Solo_temp8f3a2b1c", Made::leftEmpty, false, true }, // no preset beside it
        { "Groove_temp8f3a2b1c", Made::leftWhole, true, true },
        { "Kick_temp1a2b", Made::leftEmpty, false, false },
        { "Snare_temp7", Made::leftCut, false, false },
    };

    for (const auto& c : cases)
    {
        const auto file = user.getChildFile (juce::String (c.name) + ".kor");
        if (c.made == Made::saved)
            ASSERT_TRUE (library().saveUserPreset (c.name, id).succeeded()) << c.name;
        else
            ASSERT_TRUE (file.replaceWithText (c.made == Made::leftWhole ? preset
                                               : c.made == Made::leftCut ? preset.substring (0, preset.length() / 2)
                                                                         : juce::String()));
        const auto namesake
            = user.getChildFile (juce::String (c.name).upToFirstOccurrenceOf ("_", false, false) + ".kor");
        const auto age = juce::RelativeTime::minutes (c.olderThanItsPreset ? -2 : 2);
        ASSERT_TRUE (file.setLastModificationTime (namesake.getLastModificationTime() + age)) << c.name;
    }

    const auto ids = library().listPresetIds();
    for (const auto& c : cases)
        EXPECT_EQ (ids.contains ("User/" + juce::String (c.name)), c.listed) << c.name;
    for (const auto* name : { "Groove", "Kick", "Snare", "Ballad" })
        EXPECT_TRUE (ids.contains ("User/" + juce::String (name))) << name;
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

// A name the file system takes whole: at most 255 bytes with the extension, whatever the characters.
juce::String drums (int count)
{
    return juce::String::repeatedString (juce::String::fromUTF8 ("\xf0\x9f\xa5\x81"), count);
}

TEST (UserPresetNames, CleaningGivesSafeStableNames)
{
    using korvel::state::sanitiseUserPresetName;
    const auto drum = juce::String::fromUTF8 ("\xe9\xbc\x93"); // three bytes, where each drum above takes four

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
        { drums (63), drums (62) },                     // 252 bytes, cut to 248
        { drums (62) + drum, drums (62) + drum },       // 251 bytes: the most there is room for
        { drums (62) + drum + "k", drums (62) + drum }, // 252
        { drums (62) + " " + drum, drums (62) },        // cut to 249 bytes, then the blank goes
        { "a" + drums (70), "a" + drums (62) },         // over both bounds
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
    // The last two are the longest names in bytes that a file system takes, one typed as it is, one cut to it.
    for (const auto& typed :
         { juce::String ("a..b"), juce::String ("~x"), juce::String ("~"), juce::String ("x.kor.kor"),
           juce::String ("Kick: Big / Fat?"), juce::String::fromUTF8 ("Ünïcødé 鼓"),
           drums (62) + juce::String::fromUTF8 ("鼓"), drums (63) })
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
    for (const auto& name : namesIn (root().getChildFile ("User")))
        EXPECT_FALSE (korvel::state::isTemporaryFileName (name) || name.contains ("temp")) << name;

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

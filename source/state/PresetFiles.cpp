#include "state/PresetFiles.h"

#include "state/StrictUtf8.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#if !JUCE_WINDOWS
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvel::state
{
namespace
{
const juce::String temporaryPrefix { ".korvel-temp-" };
constexpr int temporaryDigits = 16;

// A temporary file younger than this may belong to a write that has just made it and not yet locked it.
constexpr juce::int64 staleAfterMs = 5000;

// The longest a write waits for the lock on its temporary file.
constexpr int lockWaitMs = 50;

// Links are followed no further than the system itself would follow them.
constexpr int maxLinksFollowed = 40;

juce::String newTemporaryName()
{
    juce::uint64 bits = 0;

    try
    {
        std::random_device device;
        bits = ((juce::uint64) device() << 32) ^ (juce::uint64) device();
    }
    catch (...)
    {
        bits = (juce::uint64) juce::Random().nextInt64();
    }

    return temporaryPrefix + juce::String::toHexString ((juce::int64) bits).paddedLeft ('0', temporaryDigits);
}

// Only a file dated far enough in the past: one dated ahead, as a clock set ahead on another machine dates the
// files it writes into a synced folder, may be in the middle of its write.
bool isOldEnoughToBeStale (juce::int64 modifiedMs)
{
    return juce::Time::currentTimeMillis() - modifiedMs >= staleAfterMs;
}

#if !JUCE_WINDOWS
const char* pathOf (const juce::File& file) { return file.getFullPathName().toRawUTF8(); }

bool writeAll (int descriptor, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);

    for (size_t done = 0; done < size;)
    {
        const auto count = ::write (descriptor, bytes + done, size - done);

        if (count < 0 && errno == EINTR)
            continue;

        if (count <= 0)
            return false;

        done += (size_t) count;
    }

    return true;
}

// Locks a temporary file just made, for as long as it stays open, so that the clean-up of another instance leaves it
// alone however old it looks (a share whose clock lags, a write held up for longer than the age that makes a file
// stale). A clean-up holds the lock only while it looks at a file, so a moment's wait gets it. False when a clean-up
// took the file away before the lock was had: what is written then would reach no name.
bool lockWhereItLies (int descriptor, const juce::File& file)
{
    // A lock refused (by a file system that gives none, or by a clean-up held up in the middle of its look, which
    // must not hold up the host too) refuses no save: the file's age alone keeps it then, as it did before writes
    // took locks.
    for (int wait = 0; wait < lockWaitMs; ++wait)
    {
        if (::flock (descriptor, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR))
            break;

        juce::Thread::sleep (1);
    }

    struct stat open = {}, named = {};
    return ::fstat (descriptor, &open) == 0 && ::lstat (pathOf (file), &named) == 0 && open.st_dev == named.st_dev
           && open.st_ino == named.st_ino;
}

// Puts the written bytes on the disk itself, not only in the system's cache, before they may replace anything: a
// file system may otherwise commit the rename first, and a power cut leave an empty or partial preset.
bool syncToDisk (int descriptor)
{
#if JUCE_MAC
    // There a plain sync leaves the data in the drive's own cache.
    if (::fcntl (descriptor, F_FULLFSYNC) == 0)
        return true;
#endif
    int synced = 0;

    do
        synced = ::fsync (descriptor);
    while (synced != 0 && errno == EINTR);

    // A file system that cannot sync at all says so; the write stands there as it always did.
    return synced == 0 || errno == EINVAL;
}

// Puts a rename in the folder on the disk. The new file is in place already whatever comes of it: should the folder
// not reach the disk, a power cut brings back the old file, which is whole too.
void syncFolder (const juce::File& folder)
{
    const auto descriptor = ::open (pathOf (folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (descriptor < 0)
        return;

    syncToDisk (descriptor);
    ::close (descriptor);
}
#endif
} // namespace

juce::File childWithin (const juce::File& folder, const juce::String& relativePath)
{
    if (folder == juce::File())
        return {};

    // Built as bytes: the framework's strings grow by exactly what is appended, so a path of many components
    // would be copied once for each.
    auto path = folder.getFullPathName().toStdString();
    const auto separator = (char) juce::File::getSeparatorChar();

    for (const auto& component : juce::StringArray::fromTokens (relativePath, "/", ""))
    {
        if (component.isEmpty() || component == ".")
            continue;

        if (component == "..")
            return {};

        path += separator;
        path += component.toRawUTF8();
    }

    return juce::File (juce::String::fromUTF8 (path.data(), (int) path.size()));
}

bool isInsideFolder (const juce::File& file, const juce::File& folder)
{
    // The framework's test walks up one folder at a time and copies the path at each, which costs the square of a
    // deep path's length. Only the folder on the way whose path is as long as the folder's can match, so that one
    // is compared alone: a path up to a separator, or the top folder, the separator itself.
    const auto& path = file.getFullPathName();
    const auto& folderPath = folder.getFullPathName();
    const auto length = folderPath.length();
    const auto separator = juce::File::getSeparatorChar();

    if (length == 0 || path.length() < length)
        return false;

    if (!(path[length] == separator || (length == 1 && path[0] == separator)))
        return false;

    const auto onTheWay = path.substring (0, length);
    return (juce::File::areFileNamesCaseSensitive() ? onTheWay.compare (folderPath)
                                                    : onTheWay.compareIgnoreCase (folderPath))
           == 0;
}

bool isRegularFile (const juce::File& file)
{
#if JUCE_WINDOWS
    return file.existsAsFile();
#else
    struct stat info = {};
    return file != juce::File() && ::stat (pathOf (file), &info) == 0 && S_ISREG (info.st_mode);
#endif
}

bool readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& content)
{
    content.reset();

    if (file == juce::File())
        return false;

#if JUCE_WINDOWS
    if (!file.existsAsFile() || file.getSize() > maxBytes)
        return false;

    juce::FileInputStream in (file);

    if (!in.openedOk())
        return false;

    in.readIntoMemoryBlock (content, (juce::ssize_t) maxBytes + 1);
    return (juce::int64) content.getSize() <= maxBytes;
#else
    // Opened without waiting, so that a pipe with no writer cannot hold the caller; only then is it known what
    // the path named.
    const auto descriptor = ::open (pathOf (file), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (descriptor < 0)
        return false;

    struct stat info = {};
    bool read = ::fstat (descriptor, &info) == 0 && S_ISREG (info.st_mode) && info.st_size <= maxBytes;

    if (read)
    {
        // A file that grows while it is read is taken up to one byte past the bound, and refused.
        content.setSize ((size_t) info.st_size + 1);
        size_t total = 0;

        for (;;)
        {
            if (total == content.getSize())
            {
                if ((juce::int64) total > maxBytes)
                    break;

                content.setSize (juce::jmin ((size_t) maxBytes + 1, total * 2 + 1));
            }

            const auto count
                = ::read (descriptor, static_cast<char*> (content.getData()) + total, content.getSize() - total);

            if (count < 0 && errno == EINTR)
                continue;

            if (count < 0)
                read = false;

            if (count <= 0)
                break;

            total += (size_t) count;
        }

        read = read && (juce::int64) total <= maxBytes;
        content.setSize (read ? total : 0);
    }

    ::close (descriptor);
    return read;
#endif
}

bool isTemporaryFileName (const juce::String& name)
{
    if (name.length() != temporaryPrefix.length() + temporaryDigits || !name.startsWith (temporaryPrefix))
        return false;

    return name.substring (temporaryPrefix.length()).containsOnly ("0123456789abcdef");
}

FormerTemporaryName readFormerTemporaryName (const juce::String& name)
{
    // "_temp" holds a letter that is no hex digit, so the digits can only follow its last occurrence, and the
    // extension, which holds no digit's place, begins at the last point.
    const auto extensionAt = name.lastIndexOfChar ('.');
    const auto extension = extensionAt > 0 ? name.substring (extensionAt) : juce::String();
    const auto base = name.dropLastCharacters (extension.length());
    const auto tempAt = base.lastIndexOf ("_temp");

    if (tempAt < 0)
        return {};

    const auto digits = base.substring (tempAt + 5);

    if (digits.isEmpty() || digits.length() > 8 || !digits.containsOnly ("0123456789abcdef")
        || (digits.length() > 1 && digits[0] == '0'))
        return {};

    FormerTemporaryName former;
    const auto stem = base.substring (0, tempAt);
    former.targets.add (stem + extension);

    if (stem.startsWithChar ('.'))
        former.targets.add (stem.substring (1) + extension);

    return former;
}

bool isFormerTemporaryName (const juce::String& name, const juce::StringArray& targets)
{
    for (const auto& target : readFormerTemporaryName (name).targets)
        if (targets.contains (target))
            return true;

    return false;
}

WriteOutcome writeThroughTemporaryFile (const juce::File& target, const void* data, size_t size)
{
    const auto folder = target.getParentDirectory();

    if (target == juce::File() || data == nullptr)
        return WriteOutcome::openFailed;

#if JUCE_WINDOWS
    // Windows keeps a file that is open for writing from being deleted, which is what keeps a write's temporary
    // file from the clean-up of another instance.
    const auto temporaryFile = folder.getChildFile (newTemporaryName());
    juce::TemporaryFile temporary (target, temporaryFile);

    {
        juce::FileOutputStream stream (temporaryFile);

        if (!stream.openedOk())
            return WriteOutcome::openFailed;

        const bool wrote = stream.write (data, size);
        stream.flush();

        if (!wrote || stream.getStatus().failed())
            return WriteOutcome::writeFailed;
    }

    if (temporaryFile.getSize() != (juce::int64) size)
        return WriteOutcome::writeFailed;

    return temporary.overwriteTargetFileWithTemporary() ? WriteOutcome::written : WriteOutcome::replaceFailed;
#else
    // The new file keeps the permissions of the one it replaces (the file a link leads to, for a link), so that a
    // preset kept private stays private; a new one gets the usual mode, less what the creation mask takes.
    struct stat replacedInfo = {};
    const bool replacesAFile = ::stat (pathOf (target), &replacedInfo) == 0 && S_ISREG (replacedInfo.st_mode);
    const auto mode = replacesAFile ? (mode_t) (replacedInfo.st_mode & 0777) : (mode_t) 0644;

    juce::File temporary;
    int descriptor = -1;

    for (int attempt = 0; attempt < 8 && descriptor < 0; ++attempt)
    {
        temporary = folder.getChildFile (newTemporaryName());
        descriptor = ::open (pathOf (temporary), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);

        if (descriptor < 0 && errno != EEXIST)
            break;

        // Held until the rename.
        if (descriptor >= 0 && !lockWhereItLies (descriptor, temporary))
        {
            ::close (descriptor);
            descriptor = -1;
        }
    }

    if (descriptor < 0)
        return WriteOutcome::openFailed;

    // The creation mask may have narrowed the mode; failing to widen it again leaves the file no more open than the
    // one it replaces.
    if (replacesAFile)
        ::fchmod (descriptor, mode);

    // A short write (a full disk, a size limit) is caught by the size, which must show that every byte arrived
    // before the file may replace anything. The rename gives the file a name of its own: a second name that the
    // replaced file had (a hard link) keeps the old content, since replacing the content in place could leave a
    // half-written preset.
    struct stat info = {};
    const bool wrote = writeAll (descriptor, data, size) && ::fstat (descriptor, &info) == 0
                       && info.st_size == (off_t) size && syncToDisk (descriptor);
    const bool replaced = wrote && ::rename (pathOf (temporary), pathOf (target)) == 0;

    if (!replaced)
        ::unlink (pathOf (temporary));

    ::close (descriptor);

    if (!wrote)
        return WriteOutcome::writeFailed;

    if (!replaced)
        return WriteOutcome::replaceFailed;

    syncFolder (folder);
    return WriteOutcome::written;
#endif
}

void removeStaleTemporaryFiles (const juce::File& folder, const std::function<bool (const juce::String&)>& isTemporary)
{
    if (folder == juce::File())
        return;

    for (const auto& name : readFolderNames (folder))
    {
        if (!isTemporary (name))
            continue;

        const auto file = childWithin (folder, name);

#if JUCE_WINDOWS
        if (!file.isSymbolicLink() && file.existsAsFile()
            && isOldEnoughToBeStale (file.getLastModificationTime().toMilliseconds()))
            file.deleteFile();
#else
        // Opened without following a link, so that only a file in this folder is ever judged and removed.
        const auto descriptor = ::open (pathOf (file), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);

        if (descriptor < 0)
            continue;

        struct stat info = {};
        const bool unlocked = ::flock (descriptor, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;

        if (unlocked && ::fstat (descriptor, &info) == 0 && S_ISREG (info.st_mode)
            && isOldEnoughToBeStale ((juce::int64) info.st_mtime * 1000))
            ::unlink (pathOf (file));

        ::close (descriptor);
#endif
    }
}

juce::File fileBehindLinks (const juce::File& file)
{
    auto current = file;

    for (int followed = 0; followed <= maxLinksFollowed; ++followed)
    {
        if (current == juce::File() || !current.isSymbolicLink())
            return current;

#if JUCE_WINDOWS
        current = current.getLinkedTarget();
#else
        std::string target (PATH_MAX, '\0');
        const auto length = ::readlink (pathOf (current), target.data(), target.size());

        if (length <= 0 || (size_t) length >= target.size())
            return {};

        target.resize ((size_t) length);

        // Found as the system finds it: a relative link from the folder the link lies in, and the folder part with
        // every link and ".." in it resolved by the system itself, since resolving ".." in the text would leave the
        // folder a link leads to for the one it was reached from.
        const auto named = target.front() == '/'
                               ? target
                               : current.getParentDirectory().getFullPathName().toStdString() + "/" + target;
        const auto slash = named.find_last_of ('/');
        const auto leaf = named.substr (slash + 1),
                   folderPart = slash == 0 ? std::string ("/") : named.substr (0, slash);
        char folder[PATH_MAX];

        if (leaf.empty() || leaf == "." || leaf == ".." || ::realpath (folderPart.c_str(), folder) == nullptr)
            return {};

        const std::string base (folder);
        const auto path = (base == "/" ? base : base + "/") + leaf;
        current = juce::File (juce::String::fromUTF8 (path.data(), (int) path.size()));
#endif
    }

    return {};
}

juce::File folderBehindLinks (const juce::File& folder)
{
#if JUCE_WINDOWS
    return folder;
#else
    char resolved[PATH_MAX];
    return ::realpath (pathOf (folder), resolved) != nullptr ? juce::File (juce::String::fromUTF8 (resolved)) : folder;
#endif
}

bool fileContentEquals (const juce::File& file, const void* data, size_t size)
{
    juce::MemoryBlock content;

    if (data == nullptr || size == 0 || !readRegularFile (file, (juce::int64) size, content))
        return false;

    return content.getSize() == size && std::memcmp (content.getData(), data, size) == 0;
}

bool ensureParentFolder (const juce::File& file)
{
    const auto parent = file.getParentDirectory();

    if (!parent.isDirectory())
        parent.createDirectory();

    return parent.isDirectory();
}

bool replaceFileContents (const juce::File& file, const void* data, size_t size)
{
    if (data == nullptr || size == 0 || !ensureParentFolder (file) || !file.getParentDirectory().hasWriteAccess())
        return false;

    return writeThroughTemporaryFile (file, data, size) == WriteOutcome::written && file.existsAsFile()
           && file.getSize() == (juce::int64) size;
}

juce::StringArray readFolderNames (const juce::File& folder)
{
    juce::StringArray names;

    const auto add = [&names] (const char* bytes)
    {
        if (auto name = strictUtf8Text (bytes, std::strlen (bytes)); name.has_value() && *name != "." && *name != "..")
            names.add (*name);
    };

#if JUCE_WINDOWS
    // The system hands out UTF-16 names, which the framework turns into text; that text is checked once more.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        add (entry.getFile().getFileName().toRawUTF8());
#else
    // The framework's directory iterator makes a string of each name's raw bytes, which a malformed name turns
    // into a heap overrun, so the folder is read here.
    if (auto* directory = opendir (folder.getFullPathName().toRawUTF8()))
    {
        while (const auto* entry = readdir (directory))
            add (entry->d_name);

        closedir (directory);
    }
#endif

    return names;
}

FolderIdentity folderIdentity (const juce::File& folder)
{
#if JUCE_WINDOWS
    return { 0, folder.getFileIdentifier() };
#else
    struct stat info = {};

    if (stat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    return { (juce::uint64) info.st_dev, (juce::uint64) info.st_ino };
#endif
}
} // namespace korvel::state

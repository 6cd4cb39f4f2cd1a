#include "state/PresetFiles.h"

#include "state/StrictUtf8.h"

#include <cstring>
#include <string>

#if !JUCE_WINDOWS
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace korvel::state
{
namespace
{
constexpr int replaceBufferBytes = 32768;
}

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

WriteOutcome writeThroughTemporaryFile (const juce::File& target, int bufferBytes, bool hiddenTemporary,
                                        const std::function<bool (juce::OutputStream&)>& write)
{
    juce::TemporaryFile temporary (target, hiddenTemporary ? juce::TemporaryFile::useHiddenFile : 0);
    juce::int64 bytesWritten = 0;

    {
        juce::FileOutputStream stream (temporary.getFile(), bufferBytes);

        if (!stream.openedOk())
            return WriteOutcome::openFailed;

        const bool wrote = write (stream);
        stream.flush();
        bytesWritten = stream.getPosition();

        if (!wrote || stream.getStatus().failed())
            return WriteOutcome::writeFailed;
    }

    // The stream reports a short write (a full disk, a size limit) as no error, so the file's size must show that
    // every byte arrived before it may replace anything.
    if (temporary.getFile().getSize() != bytesWritten)
        return WriteOutcome::writeFailed;

    return temporary.overwriteTargetFileWithTemporary() ? WriteOutcome::written : WriteOutcome::replaceFailed;
}

bool fileContentEquals (const juce::File& file, const void* data, size_t size)
{
    if (!file.existsAsFile() || data == nullptr || size == 0 || file.getSize() != (juce::int64) size)
        return false;

    juce::MemoryBlock content;

    if (!file.loadFileAsData (content) || content.getSize() != size)
        return false;

    return std::memcmp (content.getData(), data, size) == 0;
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

    const auto outcome = writeThroughTemporaryFile (file, replaceBufferBytes, false,
                                                    [&] (juce::OutputStream& out) { return out.write (data, size); });

    return outcome == WriteOutcome::written && file.existsAsFile() && file.getSize() == (juce::int64) size;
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

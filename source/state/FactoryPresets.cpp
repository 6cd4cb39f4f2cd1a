#include "state/FactoryPresets.h"

#include "state/EmbeddedResources.h"
#include "state/PresetFiles.h"
#include "state/StrictUtf8.h"

#include <string>

#if !JUCE_WINDOWS
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvel::state
{
namespace
{
constexpr size_t maxManifestLineBytes = 1024;

// A file an earlier version shipped may go only when it is no preset of the user's and nothing this version
// ships: judged on the file the line resolves to, since many texts name the same file.
bool mayDeleteFormerlyShipped (const juce::File& file, const juce::File& root, const juce::Array<juce::File>& current)
{
    const auto userFolder = root.getChildFile (userFolderName);

    return file != juce::File() && isInsideFolder (file, root) && file != userFolder
           && !isInsideFolder (file, userFolder) && !current.contains (file);
}

// Deletes the file at a relative path below the root, when it is there and is no folder. A folder on the way that
// is a symbolic link could lead anywhere, so nothing below one is deleted. The walk goes down the path once, from
// folder to folder, so its cost grows with the path's length, and what it checked is what it deletes from. True
// unless a deletion failed.
bool deleteFormerlyShipped (const juce::File& root, const juce::String& relativePath)
{
    auto components = juce::StringArray::fromTokens (relativePath, "/", "");
    components.removeEmptyStrings();
    components.removeString (".");

    if (components.isEmpty() || components.contains (".."))
        return true;

#if JUCE_WINDOWS
    auto folder = root;

    for (int index = 0; index < components.size() - 1; ++index)
    {
        folder = folder.getChildFile (components[index]);

        if (folder.isSymbolicLink() || !folder.isDirectory())
            return true;
    }

    const auto file = folder.getChildFile (components[components.size() - 1]);
    return !file.existsAsFile() || file.deleteFile();
#else
    auto folder = ::open (root.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    for (int index = 0; folder >= 0 && index < components.size() - 1; ++index)
    {
        // A link, or anything but a folder, ends the walk.
        const auto next = ::openat (folder, components[index].toRawUTF8(),
                                    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        ::close (folder);
        folder = next;
    }

    if (folder < 0)
        return true;

    const auto name = components[components.size() - 1];
    struct stat info = {};
    const bool present = ::fstatat (folder, name.toRawUTF8(), &info, 0) == 0 && !S_ISDIR (info.st_mode);
    const bool deleted = !present || ::unlinkat (folder, name.toRawUTF8(), 0) == 0;
    ::close (folder);
    return deleted;
#endif
}

// The manifest's lines, split at LF, CR LF or CR. The bytes are split before they become text, and a line that is
// not strict UTF-8, or far longer than any path we ship, is left out, so a damaged manifest gives fewer lines, or
// none, and never a damaged path.
juce::StringArray readManifestLines (const juce::File& manifest)
{
    juce::StringArray lines;
    juce::MemoryBlock content;

    if (!readRegularFile (manifest, maxStoredFileBytes, content))
        return lines;

    const auto* bytes = static_cast<const char*> (content.getData());
    const auto size = content.getSize();
    size_t start = 0;

    for (size_t at = 0; at <= size; ++at)
    {
        if (at < size && bytes[at] != '\n' && bytes[at] != '\r')
            continue;

        if (at - start <= maxManifestLineBytes)
            if (auto line = strictUtf8Text (bytes + start, at - start); line.has_value() && line->isNotEmpty())
                lines.add (*line);

        if (at + 1 < size && bytes[at] == '\r' && bytes[at + 1] == '\n')
            ++at;

        start = at + 1;
    }

    return lines;
}

// Removes what interrupted writes left in the root and the factory folder, of this version or an earlier one, whose
// temporary files took their targets' names: the manifest's, and those of the presets shipped in the factory folder.
void removeStaleShippedTemporaryFiles (const juce::File& root, const std::vector<ShippedPreset>& shipped)
{
    juce::StringArray factoryNames;

    for (const auto& preset : shipped)
        if (const auto path = normaliseRelativePath (preset.relativePath);
            path.upToLastOccurrenceOf ("/", false, false) == factoryFolderName)
            factoryNames.add (path.fromLastOccurrenceOf ("/", false, false));

    removeStaleTemporaryFiles (
        root, [] (const juce::String& name)
        { return isTemporaryFileName (name) || isFormerTemporaryName (name, { shippedManifestName }); });
    removeStaleTemporaryFiles (root.getChildFile (factoryFolderName), [&factoryNames] (const juce::String& name)
                               { return isTemporaryFileName (name) || isFormerTemporaryName (name, factoryNames); });
}

bool writeShippedFile (const juce::File& target, const EmbeddedBytes& bytes)
{
    return replaceFileContents (target, bytes.data, (size_t) bytes.size)
           && fileContentEquals (target, bytes.data, (size_t) bytes.size);
}
} // namespace

const std::vector<ShippedPreset>& getShippedPresets()
{
    static const std::vector<ShippedPreset> presets = []
    {
        std::vector<ShippedPreset> list;

        for (const auto* name : { "Default", "Kick Natural Decay", "Kick Starting Point", "Kick Super Tight",
                                  "Snare Natural Decay", "Snare Starting Point", "Snare Super Tight",
                                  "Toms Natural Decay", "Toms Starting Point", "Toms Super Tight" })
        {
            const auto fileName = juce::String (name) + ".kor";
            list.push_back ({ fileName, factoryFolderName + "/" + fileName });
        }

        return list;
    }();

    return presets;
}

juce::String normaliseRelativePath (const juce::String& path)
{
    // One pass over the bytes, which holds for "/" and "\\" in UTF-8: removing one character at a time would cost
    // the square of a long run's length.
    const auto trimmed = path.trim();
    std::string result;

    for (const auto* bytes = trimmed.toRawUTF8(); *bytes != 0; ++bytes)
    {
        const auto c = *bytes == '\\' ? '/' : *bytes;

        if (c != '/' || (!result.empty() && result.back() != '/'))
            result += c;
    }

    return juce::String::fromUTF8 (result.data(), (int) result.size());
}

bool isValidShippedPath (const juce::String& path)
{
    return path.isNotEmpty() && path.containsChar ('/') && !path.endsWithChar ('/') && !path.contains ("..")
           && !path.containsChar (':') && !path.startsWithIgnoreCase (userFolderName + "/");
}

bool writeEmbeddedPreset (const juce::String& fileName, const juce::File& target)
{
    const auto bytes = findResource (resourceNameForFile (fileName));

    if (bytes.isEmpty() || !ensureParentFolder (target))
        return false;

    if (!(target.existsAsFile() ? target : target.getParentDirectory()).hasWriteAccess())
        return false;

    const auto outcome = writeThroughTemporaryFile (target, bytes.data, (size_t) bytes.size);

    return outcome == WriteOutcome::written && target.existsAsFile() && target.getSize() > 0;
}

ShippedPresetSyncResult syncShippedPresets (const juce::File& root, const std::vector<ShippedPreset>& shipped)
{
    ShippedPresetSyncResult result;
    auto& failed = factoryPresetsUpdateFailed();

    try
    {
        if (root != juce::File() && !root.isDirectory())
            root.createDirectory();

        if (root == juce::File() || !root.isDirectory() || !root.hasWriteAccess())
        {
            result.failedWrites = 1;
            failed = true;
            return result;
        }

        const auto manifest = root.getChildFile (shippedManifestName);
        const auto previous = readManifestLines (manifest);

        removeStaleShippedTemporaryFiles (root, shipped);

        juce::StringArray currentPaths;
        juce::Array<juce::File> currentFiles;

        for (const auto& preset : shipped)
        {
            const auto path = normaliseRelativePath (preset.relativePath);

            if (!isValidShippedPath (path))
            {
                ++result.failedWrites;
                continue;
            }

            currentPaths.addIfNotAlreadyThere (path);
            const auto target = childWithin (root, path);
            currentFiles.addIfNotAlreadyThere (target);

            auto bytes = findResource (preset.fileName);

            if (bytes.isEmpty())
                bytes = findResourceByFileName (preset.fileName);

            if (bytes.isEmpty())
            {
                ++result.missingResources;
                continue;
            }

            if (target == juce::File() || !isInsideFolder (target, root))
            {
                ++result.failedWrites;
                continue;
            }

            if (fileContentEquals (target, bytes.data, (size_t) bytes.size))
                continue;

            if (!writeShippedFile (target, bytes))
                ++result.failedWrites;
        }

        if (result.missingResources == 0 && result.failedWrites == 0)
        {
            for (const auto& line : previous)
            {
                const auto path = normaliseRelativePath (line);

                if (!isValidShippedPath (path) || currentPaths.contains (path))
                    continue;

                if (mayDeleteFormerlyShipped (childWithin (root, path), root, currentFiles)
                    && !deleteFormerlyShipped (root, path))
                    ++result.failedDeletes;
            }
        }

        if (result.missingResources == 0 && result.failedWrites == 0 && result.failedDeletes == 0)
        {
            auto sorted = currentPaths;
            sorted.sortNatural();
            const auto text = sorted.isEmpty() ? juce::String() : sorted.joinIntoString ("\n") + "\n";
            const auto utf8 = text.toUTF8();
            result.manifestWritten = replaceFileContents (manifest, utf8.getAddress(), utf8.sizeInBytes() - 1);

            if (!result.manifestWritten)
                ++result.failedWrites;
        }
    }
    catch (...)
    {
        failed = true;
        throw;
    }

    failed = !result.succeeded();
    return result;
}

std::atomic<bool>& factoryPresetsUpdateFailed() noexcept
{
    static std::atomic<bool> flag { false };
    return flag;
}

bool claimFactoryInstallation() noexcept
{
    static std::atomic<bool> factoryPresetsInstalled { false };
    bool expected = false;
    return factoryPresetsInstalled.compare_exchange_strong (expected, true);
}
} // namespace korvel::state

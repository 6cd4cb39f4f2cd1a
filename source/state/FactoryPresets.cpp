#include "state/FactoryPresets.h"

#include "state/EmbeddedResources.h"
#include "state/PresetFiles.h"
#include "state/StrictUtf8.h"

namespace korvel::state
{
namespace
{
constexpr int embeddedPresetBufferBytes = 8192;

constexpr size_t maxManifestLineBytes = 1024;

// A file an earlier version shipped may go only when it is no preset of the user's and nothing this version
// ships: judged on the file the line resolves to, since many texts name the same file. A folder on the way that is
// a symbolic link could lead anywhere, so nothing below one is deleted. The file lies inside the root, so the walk
// up from it reaches the root.
bool mayDeleteFormerlyShipped (const juce::File& file, const juce::File& root, const juce::Array<juce::File>& current)
{
    const auto userFolder = root.getChildFile (userFolderName);

    if (file == juce::File() || !file.isAChildOf (root) || file == userFolder || file.isAChildOf (userFolder))
        return false;

    for (auto folder = file.getParentDirectory(); folder != root; folder = folder.getParentDirectory())
        if (folder.isSymbolicLink())
            return false;

    return !current.contains (file);
}

// The manifest's lines, split at LF, CR LF or CR. The bytes are split before they become text, and a line that is
// not strict UTF-8, or far longer than any path we ship, is left out, so a damaged manifest gives fewer lines, or
// none, and never a damaged path.
juce::StringArray readManifestLines (const juce::File& manifest)
{
    juce::StringArray lines;
    juce::MemoryBlock content;

    if (!manifest.existsAsFile() || !manifest.loadFileAsData (content))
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
    auto result = path.trim().replaceCharacter ('\\', '/');

    while (result.startsWithChar ('/'))
        result = result.substring (1);

    while (result.contains ("//"))
        result = result.replace ("//", "/");

    return result;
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

    const auto outcome = writeThroughTemporaryFile (target, embeddedPresetBufferBytes, true,
                                                    [&] (juce::OutputStream& out)
                                                    { return out.write (bytes.data, (size_t) bytes.size); });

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

            if (target == juce::File() || !target.isAChildOf (root))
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

                const auto file = childWithin (root, path);

                if (mayDeleteFormerlyShipped (file, root, currentFiles) && file.existsAsFile() && !file.deleteFile())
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

#include "state/PresetLibrary.h"

#include "platform/AppDataFolder.h"
#include "state/FactoryPresets.h"
#include "state/PresetFiles.h"
#include "state/StateGuards.h"
#include "state/StoredXml.h"
#include "state/StrictUtf8.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace korvel::state
{
namespace
{
const juce::String presetExtension { ".kor" };
constexpr int maxPresetNameLength = 64;

// File systems take names of at most 255 bytes (UTF-8 on POSIX; Windows counts UTF-16 units, never more than
// UTF-8 bytes), the extension included.
constexpr size_t maxPresetNameBytes = 255 - 4;
constexpr int presetLineWrapLength = 60;

// The most folders a listing enters below one linked folder. Links may lead into one folder along many paths, and
// links to folders that hold such links again multiply them; a listing must end in reasonable time all the same. The
// folders kept below the presets root itself are entered once each, and need no bound.
constexpr int maxFoldersPerLinkedFolder = 10000;

juce::String dropPresetExtension (juce::String text)
{
    if (text.endsWithIgnoreCase (presetExtension))
        text = text.dropLastCharacters (presetExtension.length()).trim();

    return text;
}

bool isForbiddenInFileNames (juce::juce_wchar c) noexcept
{
    return c < 32 || juce::String ("\"*/:<>?\\|").containsChar (c);
}

// Each run of the character becomes one. Done on the bytes, which holds for any ASCII character in UTF-8, since
// the framework's string replacement costs the square of the number of runs.
juce::String collapseRuns (const juce::String& text, char single)
{
    const auto* bytes = text.toRawUTF8();
    std::string result;
    result.reserve (text.getNumBytesAsUTF8());

    for (; *bytes != 0; ++bytes)
        if (*bytes != single || result.empty() || result.back() != single)
            result += *bytes;

    return juce::String::fromUTF8 (result.data(), (int) result.size());
}

juce::String dropTrailingBlanksAndPoints (juce::String text)
{
    while (text.endsWithChar (' ') || text.endsWithChar ('.'))
        text = text.dropLastCharacters (1);

    return text.trim();
}

bool isReservedDeviceName (const juce::String& name)
{
    const auto stem = name.toUpperCase().upToFirstOccurrenceOf (".", false, false);

    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
        return true;

    return stem.length() == 4 && (stem.startsWith ("COM") || stem.startsWith ("LPT"))
           && juce::String ("123456789").containsChar (stem.getLastCharacter());
}

// One round of cleaning; a round can leave work for the next ("x.kor.kor" loses one ending per round).
juce::String cleanOnce (const juce::String& typed)
{
    auto name = dropPresetExtension (typed.trim());

    juce::String replaced;

    for (auto c : name)
        replaced << (isForbiddenInFileNames (c) ? juce::String (" ") : juce::String::charToString (c));

    // A run of points becomes one, so that no cleaned name holds "..", which the resolver refuses.
    name = collapseRuns (collapseRuns (replaced.trim(), ' '), '.');
    name = dropTrailingBlanksAndPoints (name);

    if (name.isEmpty() || name == "." || name == "..")
        return {};

    if (name.length() > maxPresetNameLength)
        name = dropTrailingBlanksAndPoints (name.substring (0, maxPresetNameLength).trim());

    // Characters outside ASCII take several bytes each: 64 of them may make a name that no file system takes.
    if (name.getNumBytesAsUTF8() > maxPresetNameBytes)
    {
        while (name.getNumBytesAsUTF8() > maxPresetNameBytes)
            name = name.dropLastCharacters (1);

        name = dropTrailingBlanksAndPoints (name.trim());
    }

    if (name.isEmpty() || isReservedDeviceName (name))
        return {};

    return name.trim();
}

PresetResult failure (int code, const char* message) { return { code, message }; }

// True when the file is a whole document whose root is a parameter state, whatever the state holds.
bool holdsAWholePreset (const juce::File& file, const juce::Identifier& stateType)
{
    juce::MemoryBlock content;

    if (!readRegularFile (file, maxStoredFileBytes, content))
        return false;

    const auto text = storedDocumentText (content.getData(), content.getSize());
    const auto xml = text.has_value() ? parseStoredXml (*text) : nullptr;
    return xml != nullptr && xml->hasTagName (stateType.toString());
}

// True for a file that an earlier version's save, killed part-way, left beside the preset it was writing: its name
// has that version's form and it is no whole preset, as a save killed before its bytes were out leaves it. Every
// name of that form is one the save dialog accepts, so a whole preset is always listed, whatever its age: one that
// a save killed just before its rename left is listed too, as it was before that version's clean-up existed.
bool isLeftByAFormerSave (const juce::File& folder, const juce::String& name, const juce::Identifier& stateType)
{
    for (const auto& target : readFormerTemporaryName (name).targets)
        if (isRegularFile (childWithin (folder, target)))
            return !holdsAWholePreset (childWithin (folder, name), stateType);

    return false;
}

// Every preset file below a folder, as paths relative to the presets root. Symbolic links are followed as deep as
// they go, but never into a folder the walk is already inside, so a link that points back up lists nothing twice and
// no chain of links goes round for ever. Below a linked folder, the walk enters at most a bound of folders, links
// inside it included; each link met among the folders the user keeps below the root has a bound of its own, so that
// a large linked library cuts short only what lies inside it. Only regular files count: a pipe or a device with a
// preset's name is none. A file an earlier version's interrupted save left beside its preset stays in the user's
// folder, but is no preset.
void collectPresetFiles (const juce::File& folder, const juce::String& relative, const juce::Identifier& stateType,
                         std::vector<FolderIdentity>& foldersOnPath, int* linkedFoldersLeft, juce::StringArray& found)
{
    for (const auto& name : readFolderNames (folder))
    {
        const auto entry = childWithin (folder, name);
        const auto path = relative.isEmpty() ? name : relative + "/" + name;

        if (entry.isDirectory())
        {
            const auto identity = folderIdentity (entry);

            if (std::find (foldersOnPath.begin(), foldersOnPath.end(), identity) != foldersOnPath.end())
                continue;

            int ownBound = maxFoldersPerLinkedFolder;
            auto* left = linkedFoldersLeft;

            if (left == nullptr && entry.isSymbolicLink())
                left = &ownBound;
            else if (left != nullptr)
            {
                if (*left <= 0)
                    continue;

                --*left;
            }

            foldersOnPath.push_back (identity);
            collectPresetFiles (entry, path, stateType, foldersOnPath, left, found);
            foldersOnPath.pop_back();
        }
        else if (name.endsWithIgnoreCase (presetExtension) && isRegularFile (entry)
                 && !isLeftByAFormerSave (folder, name, stateType))
        {
            found.add (path);
        }
    }
}
} // namespace

juce::String sanitiseUserPresetName (const juce::String& typed)
{
    auto name = cleanOnce (typed);

    for (auto previous = typed; name.isNotEmpty() && name != previous;)
    {
        previous = name;
        name = cleanOnce (name);
    }

    return name;
}

PresetLibrary::PresetLibrary (juce::AudioProcessorValueTreeState& parameters, const juce::String& productName)
    : apvts (parameters)
{
    const auto base = platform::applicationDataFolder();

    // Without an application-data folder there is nowhere safe to keep presets: the folders stay empty paths, so
    // every file operation fails and the synchronisation reports it, instead of writing below the file system root.
    if (base != juce::File())
    {
        presetsRoot = base.getChildFile ("Korvel").getChildFile (productName).getChildFile ("Presets");
        factoryFolder = presetsRoot.getChildFile (factoryFolderName);
        userFolder = presetsRoot.getChildFile (userFolderName);

        for (const auto& folder : { presetsRoot, factoryFolder, userFolder })
            folder.createDirectory();

        // What saves killed part-way left goes; the synchronisation below clears the root and the factory folder.
        removeStaleTemporaryFilesOfSaves();
    }

    try
    {
        if (claimFactoryInstallation())
            installFactoryPresets();

        syncShippedPresets (presetsRoot, getShippedPresets());
    }
    catch (...)
    {
        factoryPresetsUpdateFailed() = true;
    }
}

void PresetLibrary::installFactoryPresets() const
{
    if (factoryFolder == juce::File())
        return;

    for (const auto& preset : getShippedPresets())
        writeEmbeddedPreset (preset.fileName, childWithin (factoryFolder, preset.fileName));
}

void PresetLibrary::removeStaleTemporaryFilesOfSaves() const
{
    // A save writes beside its preset in the user folder, or beside the file a linked preset there leads to.
    std::set<juce::String> cleared;

    const auto clear = [&cleared] (const juce::File& folder)
    {
        if (cleared.insert (folderBehindLinks (folder).getFullPathName()).second)
            removeStaleTemporaryFiles (folder);
    };

    clear (userFolder);

    for (const auto& name : readFolderNames (userFolder))
        if (const auto preset = childWithin (userFolder, name);
            name.endsWithIgnoreCase (presetExtension) && preset.isSymbolicLink())
            clear (fileASaveWrites (preset).getParentDirectory());
}

juce::String PresetLibrary::normalisePresetId (const juce::String& presetId)
{
    const auto id = collapseRuns (dropPresetExtension (presetId.trim().replaceCharacter ('\\', '/')), '/');
    return id.startsWithChar ('/') ? id.substring (1) : id;
}

juce::String PresetLibrary::resolvePresetFile (const juce::String& presetId) const
{
    const auto id = normalisePresetId (presetId);

    if (id.isEmpty() || id.contains ("..") || id.containsChar (':') || presetsRoot == juce::File())
        return {};

    if (!id.containsChar ('/'))
    {
        for (const auto& folder : { userFolder, factoryFolder })
            if (const auto candidate = childWithin (folder, id + presetExtension); candidate.existsAsFile())
                return candidate.getFullPathName();

        return {};
    }

    const auto candidate = childWithin (presetsRoot, id + presetExtension);
    return isInsideFolder (candidate, presetsRoot) ? candidate.getFullPathName() : juce::String();
}

bool PresetLibrary::loadPresetFile (const juce::String& fullPath)
{
    if (fullPath.isEmpty() || !juce::File::isAbsolutePath (fullPath))
        return false;

    juce::MemoryBlock content;

    if (!readRegularFile (juce::File (fullPath), maxStoredFileBytes, content))
        return false;

    const auto text = storedDocumentText (content.getData(), content.getSize());

    if (!text.has_value())
        return false;

    const auto xml = parseStoredXml (*text);

    if (xml == nullptr)
        return false;

    const auto tree = readParameterState (*xml, apvts, StoredState::presetFile);

    if (!tree.isValid())
        return false;

    apvts.replaceState (tree);
    return true;
}

juce::StringArray PresetLibrary::listPresetIds() const
{
    juce::StringArray ids;

    if (!presetsRoot.isDirectory())
        return ids;

    juce::StringArray paths;
    std::vector<FolderIdentity> foldersOnPath { folderIdentity (presetsRoot) };
    collectPresetFiles (presetsRoot, {}, apvts.state.getType(), foldersOnPath, nullptr, paths);

    for (const auto& path : paths)
    {
        const auto id = path.dropLastCharacters (presetExtension.length());

        // Only an identifier that resolves to the very file it was made from is offered: "x.kor.kor" would show as
        // "x.kor", which names x.kor, and a load or a delete would reach the wrong preset.
        if (id.containsChar ('/') && juce::File (resolvePresetFile (id)) == childWithin (presetsRoot, path))
            ids.add (id);
    }

    // Where the file system tells "b" from "B", both are listed, always in the same order whatever order the
    // folder is read in.
    std::sort (ids.begin(), ids.end(),
               [] (const juce::String& a, const juce::String& b)
               {
                   const auto ignoringCase = a.compareIgnoreCase (b);
                   return ignoringCase != 0 ? ignoringCase < 0 : a.compare (b) < 0;
               });
    return ids;
}

PresetResult PresetLibrary::saveUserPreset (const juce::String& name, juce::String& presetId)
{
    presetId.clear();
    const auto cleaned = sanitiseUserPresetName (name);

    if (cleaned.isEmpty())
        return failure (PresetResult::invalidName, "Invalid user preset name.");

    auto result = saveUserPresetFile (cleaned);

    if (result.succeeded())
        presetId = userFolderName + "/" + cleaned;

    return result;
}

PresetResult PresetLibrary::saveUserPresetFile (const juce::String& name)
{
    const auto cleaned = sanitiseUserPresetName (name);

    if (cleaned.isEmpty())
        return failure (PresetResult::invalidName, "Invalid user preset name.");

    return writePresetFile (childWithin (userFolder, cleaned + presetExtension));
}

juce::File PresetLibrary::fileASaveWrites (const juce::File& target) const
{
    // A preset that is a link to a preset elsewhere (a synced folder, say) keeps linking: the preset it links to
    // takes the new content. A link to anything else (a file of the user's that is no preset, nothing at all), or
    // into the shipped presets, which the next start would write back over the save, is replaced by the preset
    // itself, as every save did before.
    const auto behind = fileBehindLinks (target);

    if (behind == target)
        return target;

    const bool preset = behind.getFileName().endsWithIgnoreCase (presetExtension) && isRegularFile (behind);
    const bool shipped = isInsideFolder (behind, folderBehindLinks (presetsRoot))
                         && !isInsideFolder (behind, folderBehindLinks (userFolder));

    return preset && !shipped ? behind : target;
}

PresetResult PresetLibrary::preparePresetTarget (const juce::File& target, const juce::File& written) const
{
    // Without an application-data folder the target is no path at all, and there is no folder to make.
    if (target == juce::File() || !ensureParentFolder (target))
        return failure (PresetResult::noParentFolder, "Failed to create preset parent directory.");

    if (!(written.existsAsFile() ? written : written.getParentDirectory()).hasWriteAccess())
        return failure (PresetResult::writeDenied, "Write access denied for preset target.");

    return {};
}

PresetResult PresetLibrary::writePresetFile (const juce::File& target)
{
    const auto written = fileASaveWrites (target);

    if (auto prepared = preparePresetTarget (target, written); !prepared.succeeded())
        return prepared;

    auto state = apvts.copyState();
    stripLearnProfiles (state);
    state.removeProperty (isStateAProperty, nullptr);

    auto xml = state.createXml();

    if (xml == nullptr)
        return failure (PresetResult::notSerialised, "Could not serialise preset state.");

    juce::XmlElement::TextFormat format;
    format.lineWrapLength = presetLineWrapLength;

    juce::MemoryOutputStream text;
    xml->writeTo (text, format);

    // What a save killed part-way left beside the file is cleared first, so that it cannot pile up.
    removeStaleTemporaryFiles (written.getParentDirectory());

    auto outcome = writeThroughTemporaryFile (written, text.getData(), text.getDataSize());

    // A link into a folder where no file can be made (one the user may only read, a read-only share) would refuse
    // every save for good: the preset takes the link's place instead, as every save did before.
    if (outcome == WriteOutcome::openFailed && written != target)
        outcome = writeThroughTemporaryFile (target, text.getData(), text.getDataSize());

    switch (outcome)
    {
        case WriteOutcome::openFailed:
            return failure (PresetResult::temporaryNotOpened, "Failed to open temporary preset file.");
        case WriteOutcome::writeFailed:
            return failure (PresetResult::temporaryNotWritten, "Failed while writing temporary preset file.");
        case WriteOutcome::replaceFailed:
            return failure (PresetResult::notCommitted, "Failed to replace preset target with temporary file.");
        case WriteOutcome::written:
            break;
    }

    if (!target.existsAsFile() || target.getSize() <= 0)
        return failure (PresetResult::notCommitted, "Preset file missing after commit.");

    return {};
}
} // namespace korvel::state

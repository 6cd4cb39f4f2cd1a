#include "state/PresetLibrary.h"

#include "platform/AppDataFolder.h"
#include "state/FactoryPresets.h"
#include "state/PresetFiles.h"
#include "state/StateGuards.h"
#include "state/StoredXml.h"
#include "state/StrictUtf8.h"

#include <algorithm>
#include <string>
#include <vector>

namespace korvel::state
{
namespace
{
const juce::String presetExtension { ".kor" };
constexpr int maxPresetNameLength = 64;
constexpr int presetLineWrapLength = 60;

// The most folders one listing enters. Links may lead into one folder along many paths, and links to folders that
// hold such links again multiply them; a listing must end in reasonable time all the same.
constexpr int maxFoldersListed = 10000;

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

    if (name.isEmpty() || isReservedDeviceName (name))
        return {};

    return name.trim();
}

PresetResult failure (int code, const char* message) { return { code, message }; }

// Every preset file below a folder, as paths relative to the presets root. Symbolic links are followed as deep as
// they go, but never into a folder the walk is already inside, so a link that points back up lists nothing twice and
// no chain of links goes round for ever. Only regular files count: a pipe or a device with a preset's name is none.
// A file an earlier version's interrupted save left beside its preset stays in the user's folder, but is no preset.
void collectPresetFiles (const juce::File& folder, const juce::String& relative,
                         std::vector<FolderIdentity>& foldersOnPath, int& foldersLeft, juce::StringArray& found)
{
    const auto names = readFolderNames (folder);

    for (const auto& name : names)
    {
        const auto entry = childWithin (folder, name);
        const auto path = relative.isEmpty() ? name : relative + "/" + name;

        if (entry.isDirectory())
        {
            const auto identity = folderIdentity (entry);

            if (foldersLeft <= 0
                || std::find (foldersOnPath.begin(), foldersOnPath.end(), identity) != foldersOnPath.end())
                continue;

            --foldersLeft;
            foldersOnPath.push_back (identity);
            collectPresetFiles (entry, path, foldersOnPath, foldersLeft, found);
            foldersOnPath.pop_back();
        }
        else if (name.endsWithIgnoreCase (presetExtension) && isRegularFile (entry)
                 && !(name.contains ("_temp") && isFormerTemporaryName (name, names)))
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

        // What saves killed part-way left in the user folder goes; the synchronisation below clears the root and
        // the factory folder.
        removeStaleTemporaryFiles (userFolder);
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
    int foldersLeft = maxFoldersListed;
    collectPresetFiles (presetsRoot, {}, foldersOnPath, foldersLeft, paths);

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
    // A preset that is a link to a file elsewhere (a synced folder, say) keeps linking: the file it links to takes
    // the new content. A link that leads nowhere a preset can live, or into the shipped presets, which the next
    // start would write back over the save, is replaced by the preset itself, as every save did before.
    const auto behind = fileBehindLinks (target);

    if (behind == target)
        return target;

    const bool usable = behind != juce::File() && (isRegularFile (behind) || !behind.exists())
                        && behind.getParentDirectory().isDirectory();
    const bool shipped = isInsideFolder (behind, folderBehindLinks (presetsRoot))
                         && !isInsideFolder (behind, folderBehindLinks (userFolder));

    return usable && !shipped ? behind : target;
}

PresetResult PresetLibrary::preparePresetTarget (const juce::File& target) const
{
    // Without an application-data folder the target is no path at all, and there is no folder to make.
    if (target == juce::File() || !ensureParentFolder (target))
        return failure (PresetResult::noParentFolder, "Failed to create preset parent directory.");

    const auto written = fileASaveWrites (target);

    if (!(written.existsAsFile() ? written : written.getParentDirectory()).hasWriteAccess())
        return failure (PresetResult::writeDenied, "Write access denied for preset target.");

    return {};
}

PresetResult PresetLibrary::writePresetFile (const juce::File& target)
{
    if (auto prepared = preparePresetTarget (target); !prepared.succeeded())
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

    const auto written = fileASaveWrites (target);

    // What a save killed part-way left beside the file is cleared first, so that it cannot pile up.
    removeStaleTemporaryFiles (written.getParentDirectory());

    switch (writeThroughTemporaryFile (written, text.getData(), text.getDataSize()))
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

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace korvel::state
{
// The outcome of saving a user preset: code 0 and no message on success, else one of the codes below.
struct PresetResult
{
    enum Code
    {
        success = 0,
        invalidName = 1,
        noParentFolder = 2,
        writeDenied = 3,
        temporaryNotOpened = 4,
        temporaryNotWritten = 5,
        notCommitted = 6,
        notSerialised = 7
    };

    int code = success;
    juce::String message;

    bool succeeded() const noexcept { return code == success; }
};

// Cleans a typed preset name into a safe file name, or gives the empty text when nothing usable is left. Cleaning
// is repeated until it changes nothing, so the name the window checks for an existing preset is the name saved.
juce::String sanitiseUserPresetName (const juce::String& typed);

// The preset files on disk, below <application data>/Korvel/<product>/Presets: the "Factory" and "User" folders
// and any other folder the user made. Presets are named by identifiers such as "Factory/Default" or "User/My Kick",
// relative to that root and without the ".kor" extension. Construction creates the folders and puts the factory
// presets in place. Message thread; the caller holds the processor's state lock where a load or save must be
// atomic with the A/B bookkeeping.
class PresetLibrary
{
public:
    PresetLibrary (juce::AudioProcessorValueTreeState& parameters, const juce::String& productName);

    static juce::String normalisePresetId (const juce::String& presetId);

    // The full path of the preset an identifier names, or the empty text when the identifier is not acceptable.
    // An identifier with a folder need not name an existing file; a bare name must.
    juce::String resolvePresetFile (const juce::String& presetId) const;

    // Applies a preset file to the parameter tree; false, with the tree untouched, for anything but a valid preset.
    bool loadPresetFile (const juce::String& fullPath);

    // The identifiers of every preset file below the root, sorted ignoring case; names equal but for case (where the
    // file system tells them apart) come in a fixed order, capitals first.
    juce::StringArray listPresetIds() const;

    // Saves the live parameters as a user preset; on success presetId is "User/" followed by the cleaned name.
    PresetResult saveUserPreset (const juce::String& name, juce::String& presetId);
    PresetResult saveUserPresetFile (const juce::String& name);

    const juce::File& getPresetsRoot() const noexcept { return presetsRoot; }
    const juce::File& getFactoryFolder() const noexcept { return factoryFolder; }
    const juce::File& getUserFolder() const noexcept { return userFolder; }

private:
    juce::File fileASaveWrites (const juce::File& target) const;
    PresetResult preparePresetTarget (const juce::File& target, const juce::File& written) const;
    PresetResult writePresetFile (const juce::File& target);
    void installFactoryPresets() const;
    void removeStaleTemporaryFilesOfSaves() const;

    juce::AudioProcessorValueTreeState& apvts;
    juce::File presetsRoot, factoryFolder, userFolder;

    JUCE_DECLARE_NON_COPYABLE (PresetLibrary)
};
} // namespace korvel::state

#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace korvel::state
{
// The factory presets travel inside the plug-in and are kept as ordinary files in the factory folder. A manifest
// in the presets root remembers what was shipped, so that presets an earlier version shipped and this one does not
// can be removed. User presets are never touched. Runs where the processor is constructed, normally the message
// thread.

struct ShippedPreset
{
    juce::String fileName;
    juce::String relativePath;
};

struct ShippedPresetSyncResult
{
    int missingResources = 0;
    int failedWrites = 0;
    int failedDeletes = 0;
    bool manifestWritten = false;

    bool succeeded() const noexcept
    {
        return missingResources == 0 && failedWrites == 0 && failedDeletes == 0 && manifestWritten;
    }
};

inline const juce::String shippedManifestName { ".Korvel-shipped-presets-v1.txt" };
inline const juce::String factoryFolderName { "Factory" };
inline const juce::String userFolderName { "User" };

// The ten presets this version ships, Default first.
const std::vector<ShippedPreset>& getShippedPresets();

// Trimmed, "\" as "/", no leading "/", no doubled "/".
juce::String normaliseRelativePath (const juce::String& path);

// A normalised relative path that may name a shipped preset: below some folder, not below "User", no ".." or ":".
bool isValidShippedPath (const juce::String& normalisedPath);

// Writes the embedded preset of this file name to target; true when target now holds it.
bool writeEmbeddedPreset (const juce::String& fileName, const juce::File& target);

// Rewrites every shipped preset that differs from its embedded bytes, deletes what an earlier version shipped and
// this one does not, rewrites the manifest, and sets factoryPresetsUpdateFailed from the outcome.
ShippedPresetSyncResult syncShippedPresets (const juce::File& root, const std::vector<ShippedPreset>& shipped);

// Process-wide: the outcome of the latest synchronisation, which the preset browser turns into a notice.
std::atomic<bool>& factoryPresetsUpdateFailed() noexcept;

// Process-wide: true for the one caller that is to install the factory presets in this process.
bool claimFactoryInstallation() noexcept;
} // namespace korvel::state

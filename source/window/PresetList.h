#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

// The presets on disk as the preset bar sees them: identifiers such as "Factory/Kick Super Tight" or
// "User/My Kick", in natural order, and grouped by folder for the browser. Plain functions, no state.
struct PresetListEntry
{
    juce::String id;
    juce::String name;
    bool isFactory = false;
};

// The browser's folders: folder name to its entries (whose name is the rest of the id after the folder),
// and the entries that sit in no folder.
struct PresetBrowserTree
{
    std::map<juce::String, std::vector<PresetListEntry>> folders;
    std::vector<PresetListEntry> roots;
};

namespace PresetList
{
inline const juce::String defaultPresetId { "Factory/Default" };

// Every folder other than "User" holds shipped presets, which cannot be deleted; a bare name is a user's.
bool isFactoryPresetPath (const juce::String& id);

// The part of a path after its last "/", or the whole path when there is none or it ends with "/".
juce::String nameOf (const juce::String& path);

PresetListEntry makeEntry (const juce::String& id);

// The list the browser and the stepping use: sorted by natural comparison of the ids, and never empty
// ("Factory/Default" stands in when nothing could be listed).
std::vector<PresetListEntry> build (const juce::StringArray& ids);

PresetBrowserTree collectPresetTree (const std::vector<PresetListEntry>& list);

// The folder names of a tree in the order the browser shows them.
juce::StringArray sortedFolderNames (const PresetBrowserTree& tree);

// The listed id that names this preset: the entry exactly equal to id, else the first equal ignoring case (a file
// system that does not tell letter cases apart lists the name as it is on disk), else fallback.
juce::String findEntry (const std::vector<PresetListEntry>& list, const juce::String& id, const juce::String& fallback);

// The id that "<" (direction -1) or ">" (+1) loads from the current path. A path not in the list steps from
// the first entry. Empty for an empty list.
juce::String stepFrom (const std::vector<PresetListEntry>& list, const juce::String& currentPath, int direction);

// The preset display's text: the preset's name, with " *" while the slot differs from it.
juce::String displayText (const juce::String& presetPath, bool dirty);
} // namespace PresetList

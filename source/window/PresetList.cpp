/*
 * Turns preset identifiers into a sorted list and a folder tree, and works out names, neighbours
 * and display text from them. It handles strings only and never touches the disk. The list from
 * build feeds the tree, the lookup and the stepping; lookup and stepping share one search, so they
 * agree on which entry an identifier means.
 */
#include "window/PresetList.h"

#include <algorithm>

namespace
{
// Natural order compares runs of digits as numbers, so "Kick 2" comes before "Kick 10". Letter
// case is ignored.
bool naturallyBefore (const juce::String& a, const juce::String& b) { return a.compareNatural (b, false) < 0; }

void sortByLowerCaseId (std::vector<PresetListEntry>& entries)
{
    std::stable_sort (entries.begin(), entries.end(),
                      [] (const auto& a, const auto& b)
                      { return naturallyBefore (a.id.toLowerCase(), b.id.toLowerCase()); });
}
// The entry of this id: the one that is exactly it where the file system tells "b" from "B", else the first equal
// ignoring case, as a file system that does not tell them apart lists it.
std::vector<PresetListEntry>::const_iterator findIn (const std::vector<PresetListEntry>& list, const juce::String& id)
{
    // The exact pass has to finish first: with "User/b" and "User/B" both listed, a single pass
    // ignoring case would stop at "User/b" when asked for "User/B".
    const auto exact = std::find_if (list.begin(), list.end(), [&] (const auto& e) { return e.id == id; });

    if (exact != list.end())
        return exact;

    return std::find_if (list.begin(), list.end(), [&] (const auto& e) { return e.id.equalsIgnoreCase (id); });
}
} // namespace

juce::String PresetList::findEntry (const std::vector<PresetListEntry>& list, const juce::String& id,
                                    const juce::String& fallback)
{
    const auto found = findIn (list, id);
    // Returns the list's spelling, not the caller's: "user/my kick" gives "User/My Kick" if that
    // is how it is listed.
    return found != list.end() ? found->id : fallback;
}

bool PresetList::isFactoryPresetPath (const juce::String& id)
{
    // Backslashes count as separators too, so "User\My Kick" is a user preset. "Factory/Kick" is a
    // factory one, and a bare "My Kick" is not.
    const auto path = id.trim().replaceCharacter ('\\', '/');
    return path.containsChar ('/') && !path.startsWithIgnoreCase ("User/");
}

juce::String PresetList::nameOf (const juce::String& path)
{
    const auto slash = path.lastIndexOfChar ('/');
    // "Factory/Bass/Deep" gives "Deep", while "Factory/" comes back whole, so the name is empty
    // only for an empty path.
    if (slash < 0 || slash == path.length() - 1)
        return path;
    return path.substring (slash + 1);
}

PresetListEntry PresetList::makeEntry (const juce::String& id) { return { id, nameOf (id), isFactoryPresetPath (id) }; }

std::vector<PresetListEntry> PresetList::build (const juce::StringArray& ids)
{
    std::vector<PresetListEntry> list;
    list.reserve (static_cast<size_t> (ids.size()));
    for (const auto& id : ids)
        list.push_back (makeEntry (id));

    std::stable_sort (list.begin(), list.end(),
                      [] (const auto& a, const auto& b) { return naturallyBefore (a.id, b.id); });

    if (list.empty())
        list.push_back (makeEntry (defaultPresetId));
    return list;
}

PresetBrowserTree PresetList::collectPresetTree (const std::vector<PresetListEntry>& list)
{
    // Gathered in a pass of its own, because an entry without a folder may come before the factory
    // preset it repeats. With "Factory/Init" listed, a bare "Init" is left out of the roots.
    juce::StringArray factoryNames;
    for (const auto& entry : list)
        if (entry.isFactory)
            factoryNames.addIfNotAlreadyThere (entry.id.fromFirstOccurrenceOf ("/", false, false), true);

    PresetBrowserTree tree;
    for (const auto& entry : list)
    {
        // The bounds demand at least one character on each side of the first slash: "A/b" has
        // length 3 and slash 1, which passes, while "A/" does not. Only the first slash splits, so
        // "Factory/Bass/Deep" is shown in "Factory" as "Bass/Deep".
        const auto slash = entry.id.indexOfChar ('/');
        if (slash >= 1 && slash <= entry.id.length() - 2)
            tree.folders[entry.id.substring (0, slash)].push_back (
                { entry.id, entry.id.substring (slash + 1), entry.isFactory });
        else if (!factoryNames.contains (entry.id, true))
            tree.roots.push_back (entry);
    }

    std::erase_if (tree.folders, [] (const auto& folder) { return folder.second.empty(); });
    for (auto& folder : tree.folders)
        sortByLowerCaseId (folder.second);
    sortByLowerCaseId (tree.roots);

    if (tree.folders.empty() && tree.roots.empty())
        tree.roots.push_back (makeEntry (defaultPresetId));
    return tree;
}

juce::StringArray PresetList::sortedFolderNames (const PresetBrowserTree& tree)
{
    std::vector<juce::String> names;
    // The map's own order is not the natural one, hence the second sort. The names stay unchanged,
    // as the caller uses them as keys into the tree.
    for (const auto& folder : tree.folders)
        names.push_back (folder.first);
    std::stable_sort (names.begin(), names.end(),
                      [] (const auto& a, const auto& b) { return naturallyBefore (a.toLowerCase(), b.toLowerCase()); });

    juce::StringArray result;
    for (const auto& name : names)
        result.add (name);
    return result;
}

juce::String PresetList::stepFrom (const std::vector<PresetListEntry>& list, const juce::String& currentPath,
                                   int direction)
{
    if (list.empty())
        return {};

    auto current = currentPath.trim();
    if (current.isEmpty())
        current = list.front().id;

    const auto found = findIn (list, current);
    // An unknown path counts as index 0, so ">" from it loads the second entry, if there is one.
    const auto index = found == list.end() ? 0 : static_cast<int> (std::distance (list.begin(), found));
    const auto size = static_cast<int> (list.size());
    // The remainder of a negative number is negative in C++, so size is added before the second
    // one. With five entries, -1 from index 0 gives -1, then 4, the last; +1 from index 4 gives 0.
    return list[static_cast<size_t> (((index + direction) % size + size) % size)].id;
}

juce::String PresetList::displayText (const juce::String& presetPath, bool dirty)
{
    // An empty path reads as "Default", and a changed "User/My Kick" as "My Kick *".
    auto path = presetPath.trim();
    if (path.isEmpty())
        path = defaultPresetId;
    return nameOf (path) + (dirty ? " *" : "");
}

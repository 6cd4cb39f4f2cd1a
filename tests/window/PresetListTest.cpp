/*
 * Checks the preset list logic on plain path strings, with no window or files. The build function
 * turns ids into sorted entries; the tree, the stepping and the lookup all work on that result, so
 * its order decides what the next preset is. The helpers convert between literals, entries and
 * string arrays so that whole lists can be compared at once.
 */
#include "window/PresetList.h"

#include <gtest/gtest.h>

namespace
{
juce::StringArray ids (std::initializer_list<const char*> names)
{
    juce::StringArray result;
    for (auto* n : names)
        result.add (n);
    return result;
}

juce::StringArray idsOf (const std::vector<PresetListEntry>& list)
{
    juce::StringArray result;
    for (const auto& e : list)
        result.add (e.id);
    return result;
}
} // namespace

TEST (PresetList, FactoryIsEveryFolderButUser)
{
    EXPECT_TRUE (PresetList::isFactoryPresetPath ("Factory/Default"));
    EXPECT_TRUE (PresetList::isFactoryPresetPath ("Drums/Live/Snare"));
    // Outer spaces are ignored and a backslash counts as a folder separator.
    EXPECT_TRUE (PresetList::isFactoryPresetPath (" Factory\\Default "));
    EXPECT_FALSE (PresetList::isFactoryPresetPath ("User/My Kick"));
    EXPECT_FALSE (PresetList::isFactoryPresetPath ("user/My Kick"));
    // A bare name has no folder, so it is not taken for a factory preset.
    EXPECT_FALSE (PresetList::isFactoryPresetPath ("My Kick"));
}

TEST (PresetList, NamesAndDisplayText)
{
    EXPECT_EQ (PresetList::nameOf ("User/My Kick"), "My Kick");
    EXPECT_EQ (PresetList::nameOf ("Drums/Live/Snare"), "Snare");
    EXPECT_EQ (PresetList::nameOf ("Bare"), "Bare");
    // With nothing after the last slash the whole path serves as the name, which keeps the name
    // from being empty.
    EXPECT_EQ (PresetList::nameOf ("Ends/"), "Ends/");
    EXPECT_EQ (PresetList::displayText ("User/My Kick", true), "My Kick *");
    EXPECT_EQ (PresetList::displayText ("  ", false), "Default");
}

TEST (PresetList, SortsNaturallyAndIsNeverEmpty)
{
    // Digits compare by value and letters without case, so 2 comes before 10; a plain text
    // comparison would put "10" first.
    EXPECT_EQ (idsOf (PresetList::build (ids ({ "User/Kick 10", "User/kick 2", "Factory/Default" }))),
               ids ({ "Factory/Default", "User/kick 2", "User/Kick 10" }));
    EXPECT_EQ (idsOf (PresetList::build ({})), ids ({ "Factory/Default" }));
}

TEST (PresetList, TreeGroupsByFirstFolder)
{
    const auto list = PresetList::build (
        ids ({ "Factory/Default", "Drums/Live/Snare", "User/Kick 10", "User/Kick 2", "Default", "Loose", "/Odd" }));
    const auto tree = PresetList::collectPresetTree (list);

    EXPECT_EQ (PresetList::sortedFolderNames (tree), ids ({ "Drums", "Factory", "User" }));
    const auto& drums = tree.folders.at ("Drums");
    ASSERT_EQ (drums.size(), 1u);
    // Grouping cuts off the first folder and keeps the rest, "Live/Snare", where nameOf gives just
    // "Snare".
    EXPECT_EQ (drums[0].name, "Live/Snare");
    EXPECT_TRUE (drums[0].isFactory);
    EXPECT_EQ (tree.folders.at ("User")[0].name, "Kick 2");

    // A bare name that repeats a factory preset's name is left out of the roots; "/Odd" has no folder.
    EXPECT_EQ (idsOf (tree.roots), ids ({ "/Odd", "Loose" }));
}

TEST (PresetList, EmptyTreeShowsTheDefault)
{
    const auto tree = PresetList::collectPresetTree ({});
    ASSERT_EQ (tree.roots.size(), 1u);
    EXPECT_EQ (tree.roots[0].id, "Factory/Default");
}

// With three entries, +1 from index 2 wraps to 0 and -1 from index 0 wraps to 2. An unknown path
// counts as index 0, so +1 gives index 1 and -1 gives index 2.
TEST (PresetList, SteppingWrapsAndStartsFromTheFirstEntryForAnUnknownPath)
{
    const auto list
        = PresetList::build (ids ({ "Factory/Default", "Factory/Kick Natural Decay", "Factory/Toms Super Tight" }));
    EXPECT_EQ (PresetList::stepFrom (list, "Factory/Toms Super Tight", +1), "Factory/Default");
    EXPECT_EQ (PresetList::stepFrom (list, "factory/default", -1), "Factory/Toms Super Tight");
    EXPECT_EQ (PresetList::stepFrom (list, "User/Gone", +1), "Factory/Kick Natural Decay");
    EXPECT_EQ (PresetList::stepFrom (list, "User/Gone", -1), "Factory/Toms Super Tight");

    const auto single = PresetList::build (ids ({ "User/Only" }));
    EXPECT_EQ (PresetList::stepFrom (single, "User/Only", +1), "User/Only");
    EXPECT_EQ (PresetList::stepFrom (single, "User/Only", -1), "User/Only");
}

// The ids "User/b" and "User/B" differ in case alone. If the lookup ignored case from the start,
// both would resolve to whichever is listed first, and stepping forward from the second could not
// get past it.
TEST (PresetList, AnEntryIsFoundByItsExactIdBeforeOneEqualIgnoringCase)
{
    const auto list = PresetList::build (ids ({ "User/b", "User/B", "User/c" }));
    EXPECT_EQ (PresetList::findEntry (list, "User/B", "none"), "User/B");
    EXPECT_EQ (PresetList::findEntry (list, "User/b", "none"), "User/b");
    EXPECT_EQ (PresetList::findEntry (list, "user/C", "none"), "User/c");
    EXPECT_EQ (PresetList::findEntry (list, "User/d", "none"), "none");

    const auto from = [&] (const char* id) { return PresetList::stepFrom (list, id, +1); };
    // Accepts either order of the two. For b, B, c the step from b gives B, so the step from B
    // must give c; for B, b, c the step from b gives c at once.
    EXPECT_EQ (from ("User/b") == "User/B" ? from ("User/B") : from ("User/b"), "User/c");
    EXPECT_NE (from ("User/b"), from ("User/B"));
}

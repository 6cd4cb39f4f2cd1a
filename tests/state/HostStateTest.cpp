/*
 * Restores saved host states into plug-in instances and checks what comes out, mostly from one XML
 * fixture whose two slots are known. A test wraps the fixture's text in binary form, restores it
 * and reads parameters, slot bookkeeping and engine settings back; others save one instance and
 * restore the block into another. Fallbacks are tested by replacing a piece of the fixture's text
 * first. The test class owns the instances, and cases that need a clean start take a new one, as a
 * restored instance keeps what earlier steps left.
 */
#include "state/HostState.h"
#include "StateTestSupport.h"

namespace
{
using namespace state_testing;

const juce::String fixtureName { "host-state.xml" };

struct Expected
{
    const char* id;
    float a, b;
};

// The two slots of the fixture, in real units.
const Expected fixtureSlots[] = {
    { "Out", -3.0f, 0.0f },         { "Threshold", -30.0f, -24.0f },
    { "Tail", 250.0f, 79.7546f },   { "Reduction", -60.0f, -120.0f },
    { "Debleed", 70.0f, 70.3703f }, { "Hold", 120.0f, 37.7102f },
    { "Mode", 1.0f, 2.0f },         { "Mixing", 1.0f, 0.0f },
    { "ScHpfFreq", 40.0f, 101.0f }, { "ScLpfFreq", 12000.0f, 3486.0f },
};

// Members are destroyed in reverse order, so the temporary application data is set up before the
// first processor and outlives the last one. It has to stay declared first.
class HostState : public ::testing::Test
{
protected:
    // Replaces every occurrence, so renaming a root changes its opening and closing tags together.
    // A piece that is no longer in the fixture fails the test here; otherwise the test would go on
    // with an unedited state and could pass for the wrong reason.
    juce::String edited (const juce::String& from, const juce::String& to) const
    {
        auto text = fixtureText (fixtureName);
        EXPECT_TRUE (text.contains (from)) << from;
        return text.replace (from, to);
    }

    // The vector holds pointers, so a reference returned earlier stays valid when later calls make
    // the vector grow.
    MURLAPAudioProcessor& fresh()
    {
        others.push_back (std::make_unique<MURLAPAudioProcessor>());
        return *others.back();
    }

    TemporaryAppData appData;
    MURLAPAudioProcessor processor;
    std::vector<std::unique_ptr<MURLAPAudioProcessor>> others;
};

TEST_F (HostState, TheFixtureRestoresEverySavedPart)
{
    restore (processor, wrapXml (fixtureText (fixtureName)));

    // The fixture stores isStateA as 0, so B is the active slot and the live parameters must show
    // the b values.
    EXPECT_FALSE (processor.isSlotAActive());
    for (const auto& e : fixtureSlots)
        EXPECT_NEAR (realValue (processor, e.id), e.b, 1.0e-3f) << e.id;
    // Bypass lies outside the slots: it is 1 here with B active and must still be 1 after the
    // switch to A at the end.
    EXPECT_FLOAT_EQ (realValue (processor, "Bypass"), 1.0f);
    EXPECT_FALSE (processor.areShortcutsEnabled());

    EXPECT_EQ (processor.getSlotPresetPath (0), "User/Kick Mine");
    EXPECT_EQ (processor.getSlotPresetPath (1), "Factory/Snare Super Tight");
    EXPECT_TRUE (processor.isSlotDirty (0));
    EXPECT_FALSE (processor.isSlotDirty (1));
    EXPECT_FLOAT_EQ (processor.getSlotBaselineValue (0, 2), 0.25f);
    EXPECT_FLOAT_EQ (processor.getSlotBaselineValue (1, 12), 1.0f);

    const auto& settings = processor.getMixingDebleedSettings();
    EXPECT_FALSE (settings.isEnabled());
    EXPECT_FALSE (settings.isSnarePlusEnabled());
    EXPECT_FLOAT_EQ (settings.getModeCutoffHz (2), 1750.5f);
    EXPECT_FLOAT_EQ (settings.getNewEngineValue (0), 12.5f);
    EXPECT_FLOAT_EQ (settings.getNewEngineValue (10), 100.0f);

    // A restore counts as the first seeding: preparing afterwards must not overwrite slot A.
    processor.prepareToPlay (48000.0, 512);
    // Had preparing copied the live values into A, Tail would read B's 79.7546 here instead of
    // 250.
    processor.activateSlotA();
    for (const auto& e : fixtureSlots)
        EXPECT_NEAR (realValue (processor, e.id), e.a, 1.0e-3f) << e.id;
    EXPECT_FLOAT_EQ (realValue (processor, "Bypass"), 1.0f);
}

TEST_F (HostState, SavingWritesTheFixturesFormat)
{
    restore (processor, wrapXml (fixtureText (fixtureName)));

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    auto written = unwrapXml (saved);
    auto fixture = juce::parseXML (fixtureText (fixtureName));
    ASSERT_NE (written, nullptr);

    // Lists name=value pairs in document order, so comparing two lists checks the order and the
    // exact number text as well as the values.
    const auto attributes = [] (const juce::XmlElement& e)
    {
        juce::StringArray list;
        for (int i = 0; i < e.getNumAttributes(); ++i)
            list.add (e.getAttributeName (i) + "=" + e.getAttributeValue (i));
        return list;
    };

    EXPECT_EQ (written->getTagName(), "MURLStateV3_RESET");
    EXPECT_EQ (attributes (*written), attributes (*fixture));
    ASSERT_EQ (written->getNumChildElements(), 4);

    for (int i = 0; i < 4; ++i)
    {
        const auto* w = written->getChildElement (i);
        const auto* f = fixture->getChildElement (i);
        EXPECT_EQ (w->getTagName(), f->getTagName());
        EXPECT_EQ (attributes (*w), attributes (*f)) << f->getTagName();
    }

    // The slot blocks: the framework's base-64 text of its binary wrapper around a tree without Bypass.
    for (int slot = 0; slot < 2; ++slot)
    {
        juce::MemoryBlock block;
        ASSERT_TRUE (block.fromBase64Encoding (written->getChildElement (slot)->getAllSubText()));
        auto tree = juce::ValueTree::fromXml (*unwrapXml (block));
        EXPECT_EQ (tree.getType().toString(), "MURLParams");
        EXPECT_FALSE (tree.getChildWithProperty ("id", "Bypass").isValid());
        for (const auto& e : fixtureSlots)
            EXPECT_NEAR ((float) tree.getChildWithProperty ("id", e.id)["value"], slot == 0 ? e.a : e.b, 1.0e-3f);
    }
}

TEST_F (HostState, AnotherInstanceRestoresWhatOneSaved)
{
    processor.prepareToPlay (48000.0, 512);
    setReal (processor, "Tail", 400.0f);
    processor.setSlotPresetPath (0, "User/Mine");
    processor.captureSlotBaseline (0);
    // From here on the edits go to B. A must keep Tail at 400, which the other instance shows when
    // it switches back.
    processor.activateSlotB();
    setReal (processor, "Hold", 222.0f);
    setReal (processor, "Bypass", 1.0f);
    processor.setShortcutsEnabled (false);
    processor.getMixingDebleedSettings().setNewEngineValue (3, 321.0f);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    auto& other = fresh();
    restore (other, saved);
    EXPECT_FALSE (other.isSlotAActive());
    EXPECT_FLOAT_EQ (realValue (other, "Hold"), 222.0f);
    EXPECT_FLOAT_EQ (realValue (other, "Bypass"), 1.0f);
    EXPECT_FALSE (other.areShortcutsEnabled());
    EXPECT_FLOAT_EQ (other.getMixingDebleedSettings().getNewEngineValue (3), 321.0f);
    EXPECT_EQ (other.getSlotPresetPath (0), "User/Mine");
    EXPECT_TRUE (other.slotHasBaseline (0));
    EXPECT_NEAR (other.getSlotBaselineValue (0, 3), processor.getSlotBaselineValue (0, 3), 1.0e-9);

    other.activateSlotA();
    EXPECT_FLOAT_EQ (realValue (other, "Tail"), 400.0f);

    // Saving right after restoring gives the same bookkeeping back.
    juce::MemoryBlock again;
    // Restored again because the switch to A above changed which slot is active, and isStateA
    // would then differ from the first save.
    restore (other, saved);
    other.getStateInformation (again);
    auto first = unwrapXml (saved), second = unwrapXml (again);
    for (const auto* attribute : { "presetAPath", "presetBPath", "isStateA", "globalBypassOn", "uiShortcutsEnabled" })
        EXPECT_EQ (second->getStringAttribute (attribute), first->getStringAttribute (attribute)) << attribute;
    for (const auto* attribute : { "dirtyA", "dirtyB", "hasBaselineA", "baselineA01" })
        EXPECT_EQ (second->getChildByName ("UI")->getStringAttribute (attribute),
                   first->getChildByName ("UI")->getStringAttribute (attribute))
            << attribute;
}

// This instance is never prepared and never switches slot, so B has no state of its own. An empty
// block encodes as "0.", its length and a dot with no data. A restore that finds B empty fills it
// from A, so Tail reads 600 in B as well.
TEST_F (HostState, AFreshInstanceSavesAnEmptyInactiveSlotThatRestoresAsACopy)
{
    setReal (processor, "Tail", 600.0f);
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    EXPECT_EQ (unwrapXml (saved)->getChildByName ("STATE_B")->getAllSubText(), juce::MemoryBlock().toBase64Encoding());

    auto& other = fresh();
    restore (other, saved);
    other.activateSlotB();
    EXPECT_FLOAT_EQ (realValue (other, "Tail"), 600.0f);
}

TEST_F (HostState, RootsAndSlotChoice)
{
    // Tail is set to 5 before the restore, a value it has in none of the texts, so a result of 5
    // means the state was refused.
    const auto tailAfter = [&] (const juce::String& text)
    {
        auto& other = fresh();
        setReal (other, "Tail", 5.0f);
        restore (other, wrapXml (text));
        return std::pair { realValue (other, "Tail"), other.isSlotAActive() };
    };

    // The legacy root and any letter case are read; a bare parameter tree is not a host state.
    EXPECT_NEAR (tailAfter (edited ("MURLStateV3_RESET", "zudstatev3_reset")).first, 79.7546f, 1.0e-3f);
    EXPECT_FLOAT_EQ (tailAfter ("<MURLParams><PARAM id=\"Tail\" value=\"300\"/></MURLParams>").first, 5.0f);

    // Naming B while B is broken activates A, and B becomes A's copy.
    auto brokenB = edited ("<STATE_B>570.", "<STATE_B>-1.");
    // A slot's text starts with its block's length in bytes and a dot, so -1 spoils the block
    // while the document around it stays readable. 250 is A's Tail, where an intact B would have
    // given 79.7546.
    EXPECT_NEAR (tailAfter (brokenB).first, 250.0f, 1.0e-3f);
    EXPECT_TRUE (tailAfter (brokenB).second);

    auto& other = fresh();
    restore (other, wrapXml (brokenB));
    // The copy takes A's bookkeeping too: the fixture gives B another path and a clean flag, and
    // both are replaced.
    EXPECT_EQ (other.getSlotPresetPath (1), "User/Kick Mine");
    EXPECT_TRUE (other.isSlotDirty (1));

    // Both slots broken: nothing changes at all.
    EXPECT_FLOAT_EQ (tailAfter (brokenB.replace ("<STATE_A>533.", "<STATE_A>x")).first, 5.0f);
}

TEST_F (HostState, BadBaselinesAreRebuiltFromTheSlot)
{
    // Dropping the first of thirteen values leaves twelve. The other text keeps thirteen entries
    // but makes the first one no number.
    const auto twelve = edited ("baselineA01=\"0.500000000,", "baselineA01=\"");
    const auto word = edited ("baselineA01=\"0.500000000,", "baselineA01=\"abc,");

    for (const auto& text : { twelve, word })
    {
        auto& other = fresh();
        restore (other, wrapXml (text));
        // The fixture marks A as dirty. A baseline rebuilt from the slot equals the slot, so the
        // flag has to go, and index 3 holds the normalised form of A's Tail of 250.
        EXPECT_FALSE (other.isSlotDirty (0));
        const auto& tail = parameter (other, "Tail");
        EXPECT_NEAR (other.getSlotBaselineValue (0, 3), tail.convertTo0to1 (250.0f), 1.0e-6f);
    }

    // A rebuilt baseline takes the restored bypass, which no slot holds, so a bypassed instance is not dirty.
    auto& bypassed = fresh();
    // The two edits make A active and put an extra entry "x" before its baseline values, which
    // forces the rebuild.
    restore (bypassed,
             wrapXml (edited ("isStateA=\"0\"", "isStateA=\"1\"").replace ("baselineA01=\"", "baselineA01=\"x,")));
    runUntilPollerTick (bypassed);
    ASSERT_TRUE (bypassed.isSlotAActive());
    EXPECT_FLOAT_EQ (realValue (bypassed, "Bypass"), 1.0f);
    EXPECT_FALSE (bypassed.isSlotDirty (0));

    auto& clamped = fresh();
    // Two numbers replace two, so the count stays thirteen and the list is kept: 1.5 is pulled to
    // 1 and -0.2 to 0 instead of rebuilding.
    restore (clamped, wrapXml (edited ("baselineA01=\"0.500000000,0.500000000,", "baselineA01=\"1.5,-0.2,")));
    EXPECT_EQ (clamped.getSlotBaselineValue (0, 0), 1.0f);
    EXPECT_EQ (clamped.getSlotBaselineValue (0, 1), 0.0f);
}

TEST_F (HostState, EngineSettingsAndShortcutsFallBackSafely)
{
    // The return type must be spelled out, as the lambda would otherwise deduce a processor by
    // value. The instance belongs to the test class and so outlives the call.
    const auto settingsAfter = [&] (const juce::String& text) -> MURLAPAudioProcessor&
    {
        auto& other = fresh();
        restore (other, wrapXml (text));
        return other;
    };

    const auto fixture = fixtureText (fixtureName);
    const auto start = fixture.indexOf ("<MIXING_DEBLEED_EXPERIMENT");
    const auto end = fixture.indexOf (start, "/>") + 2;
    const auto withSettings = [&] (const juce::String& element)
    { return fixture.substring (0, start) + element + fixture.substring (end); };

    auto& legacy = settingsAfter (withSettings ("<MIXING_DEBLEED_EXPERIMENT cutoffHz=\"2000\"/>"));
    for (int mode = 0; mode < 4; ++mode)
        EXPECT_FLOAT_EQ (legacy.getMixingDebleedSettings().getModeCutoffHz (mode), 2000.0f);

    auto& high = settingsAfter (withSettings ("<MIXING_DEBLEED_EXPERIMENT cutoffHz=\"9000\" bodyHz=\"1e9\"/>"));
    EXPECT_FLOAT_EQ (high.getMixingDebleedSettings().getModeCutoffHz (1), 6000.0f);
    EXPECT_FLOAT_EQ (high.getMixingDebleedSettings().getNewEngineValue (8), 6000.0f);

    // The fixture switches both flags off, so reading true shows that a missing element gives the
    // defaults.
    auto& missing = settingsAfter (withSettings (""));
    EXPECT_TRUE (missing.getMixingDebleedSettings().isEnabled());
    EXPECT_TRUE (missing.getMixingDebleedSettings().isSnarePlusEnabled());
    EXPECT_FLOAT_EQ (missing.getMixingDebleedSettings().getModeCutoffHz (1), 300.0f);
    EXPECT_FLOAT_EQ (missing.getMixingDebleedSettings().getNewEngineValue (1), 75.0f);

    // A missing attribute leaves the shortcuts on. A present one is read as an integer: "abc"
    // gives 0 and so off, " 7" gives 7 after its leading space and so on.
    EXPECT_TRUE (settingsAfter (edited (" uiShortcutsEnabled=\"0\"", "")).areShortcutsEnabled());
    EXPECT_FALSE (
        settingsAfter (edited ("uiShortcutsEnabled=\"0\"", "uiShortcutsEnabled=\"abc\"")).areShortcutsEnabled());
    EXPECT_TRUE (
        settingsAfter (edited ("uiShortcutsEnabled=\"0\"", "uiShortcutsEnabled=\" 7\"")).areShortcutsEnabled());
}
} // namespace

/*
 * Follows the two parameter slots, A (index 0) and B (index 1), through switching, storing,
 * copying, resetting and restoring. Switching saves the live parameters into the slot being left
 * and loads the other one, if it was ever filled. The first prepare fills the inactive slot, so
 * the order of prepare, edits and switches decides what each test sees. Bypass belongs to the
 * instance and passes through all of this unchanged.
 */
#include "StateTestSupport.h"
#include "state/StateGuards.h"

namespace
{
using namespace state_testing;

// Members are built in order and destroyed in reverse, so appData is in place before the
// processor's constructor installs the factory presets and outlives the processor.
class ABSlots : public ::testing::Test
{
protected:
    TemporaryAppData appData;
    MURLAPAudioProcessor processor;
};

TEST_F (ABSlots, SwitchingBeforePrepareKeepsTheLiveParameters)
{
    // Without a prepare B is still empty, so there is nothing to load and the live 321 stays.
    setReal (processor, "Tail", 321.0f);
    processor.activateSlotB();

    EXPECT_FALSE (processor.isSlotAActive());
    EXPECT_FLOAT_EQ (realValue (processor, "Tail"), 321.0f);

    // A's block now holds what was live when B took over.
    setReal (processor, "Tail", 50.0f);
    processor.activateSlotA();
    EXPECT_FLOAT_EQ (realValue (processor, "Tail"), 321.0f);
}

TEST_F (ABSlots, TheInactiveSlotHoldsTheStateOfTheFirstPrepareAndNeverTheBypass)
{
    // This value is live at the first prepare, so it is the one B is filled with.
    setReal (processor, "Threshold", -30.0f);
    processor.prepareToPlay (48000.0, 512);

    setReal (processor, "Threshold", -10.0f);
    setReal (processor, "Bypass", 1.0f);
    processor.prepareToPlay (44100.0, 256); // a second prepare seeds nothing
    processor.activateSlotB();

    // B gives back -30, neither the later -10 nor anything from the second prepare, while Bypass
    // stays on across the switch.
    EXPECT_FLOAT_EQ (realValue (processor, "Threshold"), -30.0f);
    EXPECT_FLOAT_EQ (realValue (processor, "Bypass"), 1.0f);

    // Leaving A saved its -10, which now returns.
    processor.activateSlotA();
    EXPECT_FLOAT_EQ (realValue (processor, "Threshold"), -10.0f);
}

TEST_F (ABSlots, StoringAStateDropsLearnProfilesAndAppliesToTheActiveSlot)
{
    auto tree = processor.apvts.copyState();
    tree.appendChild (juce::ValueTree ("LEARN_PROFILE"), nullptr);
    korvel::state::setParamChild (tree, "Hold", 123.0);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), block);

    // A is the active slot of a fresh instance, so storing into index 0 also changes the live
    // parameters.
    ASSERT_TRUE (processor.storeSlotState (0, block));
    EXPECT_FLOAT_EQ (realValue (processor, "Hold"), 123.0f);
    EXPECT_FALSE (processor.apvts.state.getChildWithName ("LEARN_PROFILE").isValid());

    juce::MemoryBlock stored;
    ASSERT_TRUE (processor.getSlotState (0, stored));
    // The profile must be gone from the stored block too, not just from the live tree, or it would
    // come back with the next load.
    EXPECT_FALSE (state_testing::unwrapXml (stored)->getChildByName ("LEARN_PROFILE"));

    // Foreign and broken blocks are refused and change nothing.
    juce::MemoryBlock foreign;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("Other"), foreign);
    EXPECT_FALSE (processor.storeSlotState (1, foreign));
    EXPECT_FALSE (processor.storeSlotState (1, juce::MemoryBlock ("junk", 4)));
    EXPECT_FALSE (processor.storeSlotState (1, {}));
    juce::MemoryBlock b;
    EXPECT_FALSE (processor.getSlotState (1, b)); // still never filled
}

TEST_F (ABSlots, CopyingAndResetting)
{
    // Copying a slot onto itself succeeds.
    EXPECT_TRUE (processor.copySlot (0, 0));
    EXPECT_FALSE (processor.copySlot (1, 0)); // B's block is empty in a fresh instance

    setReal (processor, "Debleed", 80.0f);
    // The spaces around the path are trimmed, as the copy in B shows below.
    processor.setSlotPresetPath (0, "  User/Mine  ");
    processor.captureSlotBaseline (0);
    // The copy takes the preset path and the baseline along with the parameter values.
    ASSERT_TRUE (processor.copySlot (0, 1));
    EXPECT_EQ (processor.getSlotPresetPath (1), "User/Mine");
    EXPECT_TRUE (processor.slotHasBaseline (1));
    EXPECT_FLOAT_EQ (processor.getSlotBaselineValue (1, 5), processor.getSlotBaselineValue (0, 5));

    setReal (processor, "Bypass", 1.0f);
    ASSERT_TRUE (processor.resetSlotToDefault (0));
    // Default values are normalised from 0 to 1, so each is converted to the parameter's own scale
    // before comparing.
    for (const auto& [id, value] : snapshot (processor))
        if (id != "Bypass")
        {
            EXPECT_FLOAT_EQ (value,
                             parameter (processor, id).convertFrom0to1 (parameter (processor, id).getDefaultValue()))
                << id;
        }
    EXPECT_FLOAT_EQ (realValue (processor, "Bypass"), 1.0f);
    EXPECT_EQ (processor.getSlotPresetPath (0), "Factory/Default");
    EXPECT_FALSE (processor.isSlotDirty (0));
    EXPECT_TRUE (processor.slotHasBaseline (0));
}

// The bypass is the instance's, not a slot's: a slot reset while Bypass is on is clean, and stays clean after the
// poller's exact recomputation and after the host saves and restores the instance.
TEST_F (ABSlots, ResetWithBypassOnStaysClean)
{
    setReal (processor, "Bypass", 1.0f);

    // Moving a parameter first makes the reset change it, which asks for the exact recomputation.
    setReal (processor, "Tail", 400.0f);
    ASSERT_TRUE (processor.resetSlotToDefault (0));
    runUntilPollerTick (processor);
    EXPECT_FALSE (processor.isSlotDirty (0));

    setReal (processor, "Tail", 400.0f);
    // This time the inactive slot is reset, while A is live with Tail at 400. The switch must then
    // load B as clean, although Bypass is on.
    ASSERT_TRUE (processor.resetSlotToDefault (1));
    processor.activateSlotB();
    runUntilPollerTick (processor);
    EXPECT_FALSE (processor.isSlotDirty (1));

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    // A second instance shows that the active slot, Bypass and the clean state all travel in the
    // saved block.
    MURLAPAudioProcessor restored;
    restore (restored, saved);
    runUntilPollerTick (restored);
    EXPECT_FLOAT_EQ (realValue (restored, "Bypass"), 1.0f);
    EXPECT_FALSE (restored.isSlotAActive());
    EXPECT_FALSE (restored.isSlotDirty (1));
}

TEST_F (ABSlots, SlotInfoIsKeptConsistent)
{
    // The empty path becomes the default preset, and the values 2 and -1 are clamped to 1 and 0.
    // Five values are given, so indices 5 to 12 read as 0.
    processor.setSlotInfo (1, "", true, false, { 0.1f, 0.2f, 2.0f, -1.0f, 0.5f });

    EXPECT_EQ (processor.getSlotPresetPath (1), "Factory/Default");
    EXPECT_FALSE (processor.isSlotDirty (1)); // dirty needs a baseline
    EXPECT_FLOAT_EQ (processor.getSlotBaselineValue (1, 2), 1.0f);
    EXPECT_FLOAT_EQ (processor.getSlotBaselineValue (1, 3), 0.0f);
    for (int i = 5; i < 13; ++i)
        EXPECT_EQ (processor.getSlotBaselineValue (1, i), 0.0f);
    // An index past the end reads the last value, at 12.
    EXPECT_FLOAT_EQ (processor.getSlotBaselineValue (1, 99), processor.getSlotBaselineValue (1, 12));
}
} // namespace

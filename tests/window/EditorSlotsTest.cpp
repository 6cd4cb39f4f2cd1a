/*
 * Drives a real editor window through its header buttons and slot menus, then checks what the
 * processor ends up holding: which slot is live, and which preset path and dirty mark belong to
 * slot 0 (A) and slot 1 (B). JUCE delivers a triggered click through the message loop, so the
 * tests run that loop, by settle or pumpMessages, before they read the result. Copy and paste
 * travel through one clipboard shared by the whole process, which the fixture empties around each
 * test. One test leaves the window out and feeds a SlotMirror directly under a hand-moved clock.
 */
#include "WindowTestSupport.h"

#include "window/StateClipboard.h"

using namespace window_testing;

namespace
{
struct EditorSlots : testing::Test
{
    // The clipboard outlives a test, so a state left by an earlier one would enable Paste where a
    // test expects it to be disabled.
    EditorSlots() { StateClipboard::instance().clear(); }
    ~EditorSlots() override { StateClipboard::instance().clear(); }

    TemporaryAppData appData;
};

// Shows the slot's menu and digs it out of its callout box, where it is the first child. A missing
// box throws, which ends the test as failed instead of reading through null. The box owns the
// place the menu lives in, so use the reference while the menu is open and call openMenu again
// after an entry was clicked.
KorStateMenu& openMenu (MURLAPAudioProcessorEditor& editor, int slot)
{
    editor.showStateMenu (slot);
    auto* box = editor.getCallouts().stateMenu();
    if (box == nullptr)
        throw std::runtime_error ("no state menu");
    return *dynamic_cast<KorStateMenu*> (box->getChildComponent (0));
}
} // namespace

TEST_F (EditorSlots, TheDisplayMarksTheActiveSlotDirtyAndEachSlotKeepsItsMark)
{
    OpenWindow w;
    auto& display = w.editor->getHeader().presetDisplay;
    EXPECT_EQ (display.getButtonText(), "Default");

    setReal (w.processor, "Threshold", -31.0f);
    w.settle();
    EXPECT_EQ (display.getButtonText(), "Default *");

    w.editor->getHeader().slotBButton.triggerClick();
    w.settle();
    EXPECT_FALSE (w.processor.isSlotAActive());
    EXPECT_EQ (display.getButtonText(), "Default");
    // B was not edited, so a threshold other than -31 shows that the switch changed the live
    // parameters and not just the label.
    EXPECT_NE (realValue (w.processor, "Threshold"), -31.0f);

    w.editor->getHeader().slotAButton.triggerClick();
    w.settle();
    EXPECT_NEAR (realValue (w.processor, "Threshold"), -31.0f, 0.01f);
    EXPECT_EQ (display.getButtonText(), "Default *");
}

// A local change opens a quiet time in the mirror. At 0 ms parameterChanged returns false and the
// mirror's mark stays clear, although the processor's own mark is set; after advancing 60 ms the
// same call returns true and sets it, so exactly 60 ms is already outside.
TEST_F (EditorSlots, ChangesWithin60MsOfTheWindowsOwnSwitchDoNotMirrorTheMark)
{
    ManualClock clock;
    MURLAPAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    SlotMirror mirror (processor);
    mirror.syncSlotFromProcessor (0);
    clock.advance (1000); // past the processor's own quiet time after preparing

    setReal (processor, "Threshold", -40.0f); // the processor now marks slot A dirty
    ASSERT_TRUE (processor.isSlotDirty (0));
    mirror.markLocalChange();
    EXPECT_FALSE (mirror.parameterChanged ("Threshold"));
    EXPECT_FALSE (mirror.isDirty (0));

    clock.advance (60);
    EXPECT_TRUE (mirror.parameterChanged ("Threshold"));
    EXPECT_TRUE (mirror.isDirty (0));
    // The quiet time is over here, so the refusal comes from the parameter itself: showing the
    // panel does not count as an edit of the sound.
    EXPECT_FALSE (mirror.parameterChanged ("AdvancedPanelVisible"));
}

TEST_F (EditorSlots, CopyAndPasteBetweenTwoInstances)
{
    OpenWindow source;
    OpenWindow target (false);
    setReal (source.processor, "Threshold", -22.0f);
    source.settle(); // the processor's poller brings slot A's dirty mark up to date
    ASSERT_TRUE (source.processor.isSlotDirty (0));
    // Read before the paste, to prove later that the live slot was not touched.
    const auto targetThreshold = realValue (target.processor, "Threshold");

    auto& copyMenu = openMenu (*source.editor, 0);
    copyMenu.copyButton.triggerClick();
    testing_support::pumpMessages (20);

    auto& pasteMenu = openMenu (*target.editor, 1);
    ASSERT_TRUE (pasteMenu.pasteButton.isEnabled());
    pasteMenu.pasteButton.triggerClick();
    testing_support::pumpMessages (20);

    // B took the copied state and marks; the live parameters (slot A) stayed as they were.
    EXPECT_EQ (target.processor.getSlotPresetPath (1), source.processor.getSlotPresetPath (0));
    EXPECT_EQ (target.processor.isSlotDirty (1), source.processor.isSlotDirty (0));
    EXPECT_FLOAT_EQ (realValue (target.processor, "Threshold"), targetThreshold);

    // Switching to B is what brings the pasted state into the live parameters, so -22 appears now
    // and not at the paste.
    target.editor->getHeader().slotBButton.triggerClick();
    testing_support::pumpMessages (20);
    EXPECT_NEAR (realValue (target.processor, "Threshold"), -22.0f, 0.01f);
}

TEST_F (EditorSlots, PasteIsDisabledUntilSomethingWasCopied)
{
    OpenWindow w;
    EXPECT_FALSE (openMenu (*w.editor, 0).pasteButton.isEnabled());
}

TEST_F (EditorSlots, CopyAToBWhileBIsActiveReplacesTheLiveState)
{
    OpenWindow w;
    setReal (w.processor, "Hold", 40.0f);
    w.editor->getHeader().slotBButton.triggerClick();
    testing_support::pumpMessages (20);
    setReal (w.processor, "Hold", 5.0f);

    // A holds 40 and the live slot B holds 5. The title entry of A's menu copies A over B, so the
    // live value must become 40 without a switch.
    openMenu (*w.editor, 0).titleButton.triggerClick();
    testing_support::pumpMessages (20);
    EXPECT_NEAR (realValue (w.processor, "Hold"), 40.0f, 0.5f);
    EXPECT_EQ (w.editor->getCallouts().stateMenu(), nullptr); // every entry closes the menu
}

TEST_F (EditorSlots, ResetOfTheInactiveSlotLeavesTheLiveStateAlone)
{
    OpenWindow w;
    // Moves A off its starting preset, so that the reset below has something to undo.
    w.editor->getPresetFlows().stepPreset (+1);
    w.editor->getHeader().slotBButton.triggerClick();
    testing_support::pumpMessages (20);
    w.editor->getPresetFlows().stepPreset (+1);
    setReal (w.processor, "Hold", 33.0f);

    openMenu (*w.editor, 0).resetButton.triggerClick();
    testing_support::pumpMessages (20);
    EXPECT_NEAR (realValue (w.processor, "Hold"), 33.0f, 0.5f);
    EXPECT_EQ (w.processor.getSlotPresetPath (0), "Factory/Default");

    w.editor->getHeader().slotAButton.triggerClick();
    w.settle();
    // No star: the reset slot comes back with its dirty mark clear as well as with the default
    // preset.
    EXPECT_EQ (w.editor->getHeader().presetDisplay.getButtonText(), "Default");
}

TEST_F (EditorSlots, TheCopyKeyFlashesTheOtherSlot)
{
    OpenWindow w;
    // Called directly and not posted, so the flash has started on return and can be checked before
    // the message loop lets it fade.
    w.editor->handleCommandMessage (static_cast<int> (WindowCommand::copySlotToOther));
    auto& flash = w.editor->getWindowOverlays().flashOverlay;
    // A is active at the start, so the other slot is B. Each rectangle is relative to its own
    // parent, so the two match just while those parents share an origin.
    EXPECT_EQ (flash.getBounds(), w.editor->getHeader().slotBButton.getBounds());
    EXPECT_TRUE (flash.isVisible());
}

/*
 * Drives an open plug-in window and its processor against each other: knobs, buttons, keys and
 * pointer clicks on one side, parameter values on the other. A test changes one side and reads the
 * opposite one, after whatever step carries the change across. Knob changes are sent
 * synchronously, triggerClick only posts a message and needs the message loop pumped, and for
 * several states set on the processor the test calls pollNow before it looks at the window.
 */
#include "WindowTestSupport.h"

#include "toolkit/controls/InteractiveSlider.h"

using namespace window_testing;

namespace
{
// Members are built in this order and destroyed in reverse, so the temporary app data is in place
// before the window opens and outlives it. The editor reference points into w; a test that closes
// the window looks only at the processor afterwards.
struct EditorControls : testing::Test
{
    TemporaryAppData appData;
    OpenWindow w;
    MURLAPAudioProcessorEditor& editor = *w.editor;

    bool press (const juce::KeyPress& key) { return w.driver->key (key); }
    static juce::KeyPress letter (char c) { return juce::KeyPress (c, {}, (juce::juce_wchar) c); }
};

// A value of the row's range away from what the processor holds, on the knob's step.
float anotherValue (float minimum, float maximum, float step, float current)
{
    // 37 % of the way up the range, or 71 % if that lands less than a step from the current value,
    // so that setting it is a real change. For 0 to 100 in steps of 1 with 37 held, the first try
    // is 37 and the result 71.
    auto v = minimum + std::round ((maximum - minimum) * 0.37f / step) * step;
    if (std::abs (v - current) < step)
        v = minimum + std::round ((maximum - minimum) * 0.71f / step) * step;
    return v;
}
} // namespace

TEST_F (EditorControls, KnobsAndParametersFollowEachOther)
{
    auto& main = editor.getMainControls();
    // The synchronous notification has run the listeners by the time setValue returns, so the
    // parameter can be read on the next line.
    main.reductionKnob.setValue (-30.0, juce::sendNotificationSync);
    EXPECT_NEAR (realValue (w.processor, "Reduction"), -30.0f, 0.01f);

    setReal (w.processor, "Tail", 250.0f);
    EXPECT_NEAR (main.tailKnob.getValue(), 250.0, 0.5);

    auto& panels = editor.getSidePanels();
    setReal (w.processor, "ScHpfFreq", 120.0f);
    EXPECT_NEAR (panels.scHpfKnob.getValue(), 120.0, 0.5);

    panels.mixingButton.triggerClick();
    testing_support::pumpMessages (20);
    // The label is compared with the state the click left, so the check holds whichever mode the
    // processor starts in.
    const auto mixingOn = realValue (w.processor, "Mixing") > 0.5f;
    editor.pollNow();
    EXPECT_EQ (panels.mixingButton.getButtonText(), mixingOn ? "MIXING" : "LIVE");
}

TEST_F (EditorControls, ModeButtonsSetAndShowTheMode)
{
    auto& modes = editor.getMainControls().modeButtons;
    modes[2]->triggerClick();
    testing_support::pumpMessages (20);
    EXPECT_EQ (juce::roundToInt (realValue (w.processor, "Mode")), 2);
    EXPECT_TRUE (modes[2]->selected);
    EXPECT_FALSE (modes[0]->selected);

    setReal (w.processor, "Mode", 3.0f); // automation from the host
    editor.pollNow();
    EXPECT_TRUE (modes[3]->selected);
    EXPECT_FALSE (modes[2]->selected);
}

TEST_F (EditorControls, BypassDimsEverythingBelowTheHeader)
{
    auto& dim = editor.getWindowOverlays().bypassOverlay;
    EXPECT_FALSE (dim.isVisible());
    setReal (w.processor, "Bypass", 1.0f);
    editor.pollNow();
    EXPECT_TRUE (dim.isVisible());
    EXPECT_EQ (dim.getBounds(), juce::Rectangle<int> (0, 64, 880, 352));
    // Both start as true, so self can only be false if the overlay reports it: the dim does not
    // take clicks itself.
    bool self = true, children = true;
    dim.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
}

TEST_F (EditorControls, ShortcutsRunTheirCommands)
{
    ASSERT_NE (editor.getPeer(), nullptr);

    EXPECT_TRUE (press (letter ('b')));
    EXPECT_GT (realValue (w.processor, "Bypass"), 0.5f);
    // Either case of the letter runs the same toggle, so this second press undoes the first.
    EXPECT_TRUE (press (letter ('B')));
    EXPECT_LT (realValue (w.processor, "Bypass"), 0.5f);

    // Slot A is active at first; from here on the window works on slot B, which is why the preset
    // path at the end is read from slot 1.
    EXPECT_TRUE (press (letter ('a')));
    EXPECT_FALSE (w.processor.isSlotAActive());
    EXPECT_TRUE (editor.getHeader().slotBButton.selected);

    EXPECT_TRUE (press (letter ('g')));
    EXPECT_TRUE (editor.getAdvancedPanel().advancedPanel.isVisible());

    EXPECT_TRUE (press (letter ('i')));
    EXPECT_TRUE (editor.getSidePanels().sidechainPanel.isVisible());
    EXPECT_EQ (editor.getHeader().sidechainButton.getButtonText(), "-");

    EXPECT_TRUE (press (letter ('p')));
    EXPECT_TRUE (editor.getCallouts().isPresetBrowserOpen());
    EXPECT_TRUE (press (letter ('p')));
    EXPECT_FALSE (editor.getCallouts().isPresetBrowserOpen());

    // Without Shift the arrow is left unused; with it, the preset steps from Default to the next
    // in the list.
    EXPECT_FALSE (press (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (w.processor.getSlotPresetPath (1), "Factory/Kick Natural Decay");
}

TEST_F (EditorControls, TypingIntoAKnobIsTextNotShortcuts)
{
    auto& knob = editor.getMainControls().reductionKnob;
    const auto before = knob.getValue();
    w.driver->doubleClick (knob.getBounds().getCentre().toFloat());
    testing_support::pumpMessages (20);
    ASSERT_TRUE (knob.isEditing());

    // B is the bypass key, so a letter that slipped past the text field would show in the
    // parameter.
    w.driver->type ("b");
    EXPECT_LT (realValue (w.processor, "Bypass"), 0.5f);

    // Closing the window while the field is open drops the typed text.
    w.close();
    EXPECT_NEAR (realValue (w.processor, "Reduction"), before, 1e-4);
}

TEST_F (EditorControls, ShortcutsSwitchedOffLeaveEveryKeyAlone)
{
    editor.getSidePanels().shortcutsButton.triggerClick();
    testing_support::pumpMessages (20);
    EXPECT_FALSE (w.processor.areShortcutsEnabled());
    EXPECT_FALSE (editor.getSidePanels().shortcutsButton.getToggleState());

    EXPECT_FALSE (press (letter ('b')));
    // Shift with the right arrow steps the preset while shortcuts are on; its left counterpart
    // must leave the path alone here.
    EXPECT_FALSE (press (juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_LT (realValue (w.processor, "Bypass"), 0.5f);
    EXPECT_EQ (w.processor.getSlotPresetPath (0), "Factory/Default");
}

TEST_F (EditorControls, EveryAdvancedKnobReachesItsOwnValue)
{
    auto& panel = editor.getAdvancedPanel();
    for (const auto& row : tuningRows)
    {
        SCOPED_TRACE (std::string (row.name));
        auto& knob = panel.tuningKnob (row.id);
        // CUT Hz is read through its effective value, because with Mixing on it need not be the
        // stored tuning value.
        const auto current
            = row.id == TuningId::cutHz ? w.processor.getEffectiveCutHz() : w.processor.getTuningValue (row.id);
        const auto target = anotherValue (row.minimum, row.maximum, row.step, current);
        knob.setValue (target, juce::sendNotificationSync);

        const auto stored
            = row.id == TuningId::cutHz ? w.processor.getEffectiveCutHz() : w.processor.getTuningValue (row.id);
        EXPECT_NEAR (stored, target, 1e-3f);
    }
    // One index serves the row, the knob and the processor's value, so a knob wired to a
    // neighbour's value fails here.
    for (size_t i = 0; i < engineValueCount; ++i)
    {
        const auto& row = engineValueRows[i];
        SCOPED_TRACE (std::string (row.key));
        const auto target = anotherValue (row.minimum, row.maximum, row.step, w.processor.getNewEngineValue ((int) i));
        panel.newEngineKnobs[i]->setValue (target, juce::sendNotificationSync);
        EXPECT_NEAR (w.processor.getNewEngineValue ((int) i), target, 1e-3f);
    }
}

TEST_F (EditorControls, AdvancedButtonsReachTheirSwitches)
{
    auto& panel = editor.getAdvancedPanel();
    const auto click = [] (juce::Button& b)
    {
        b.triggerClick();
        testing_support::pumpMessages (20);
    };

    click (panel.graphButton);
    EXPECT_EQ (w.processor.getGraphMode(), 1);
    EXPECT_EQ (panel.graphButton.getButtonText(), "GRAPH: B");
    click (panel.graphButton);
    EXPECT_EQ (panel.graphButton.getButtonText(), "GRAPH: C");

    click (panel.shellButton);
    EXPECT_TRUE (w.processor.isShellOn());
    EXPECT_EQ (panel.shellButton.getButtonText(), "SHELL: ON");

    click (panel.learnButton);
    EXPECT_TRUE (w.processor.isLearnOn());
    EXPECT_EQ (panel.learnButton.getButtonText(), "LEARN: ON");

    click (panel.debMixButton);
    EXPECT_TRUE (w.processor.isDebMixOn());
    EXPECT_EQ (panel.debMixButton.getButtonText(), "Deb LIV");

    // The engine button acts only with Mixing on, so Mixing is set before the click.
    setReal (w.processor, "Mixing", 1.0f);
    const auto snarePlus = w.processor.isSnarePlusEnabled();
    click (panel.snarePlusButton);
    EXPECT_NE (w.processor.isSnarePlusEnabled(), snarePlus);
    click (panel.newEngineButton);
    EXPECT_FALSE (w.processor.isMixingDebleedEnabled());
    EXPECT_EQ (panel.newEngineButton.getButtonText(), "OLD");

    setReal (w.processor, "Mixing", 0.0f);
    click (panel.newEngineButton); // does nothing while the LIVE engine runs
    // It was already off; a click that still toggled would have turned it back on.
    EXPECT_FALSE (w.processor.isMixingDebleedEnabled());
    EXPECT_EQ (panel.newReadoutLabel.getText(), "LIVE - original algorithm");

    // RESET NEW restores values 0 to 6, RESET BODY values 7 to 10.
    for (int i = 0; i < (int) engineValueCount; ++i)
        w.processor.setNewEngineValue (i, newEngineMaximums[(size_t) i]);
    // With every value at its maximum first, value 7 still standing there shows that this reset
    // stops at 6.
    click (panel.resetNewButton);
    EXPECT_FLOAT_EQ (w.processor.getNewEngineValue (6), newEngineDefaults[6]);
    EXPECT_FLOAT_EQ (w.processor.getNewEngineValue (7), newEngineMaximums[7]);
    click (panel.resetBodyButton);
    EXPECT_FLOAT_EQ (w.processor.getNewEngineValue (10), newEngineDefaults[10]);
}

TEST_F (EditorControls, PagesShowOnlyTheirOwnControls)
{
    auto& panel = editor.getAdvancedPanel();
    editor.handleCommandMessage (static_cast<int> (WindowCommand::toggleAdvancedPanel));
    panel.pageButtons[7]->triggerClick();
    testing_support::pumpMessages (20);

    // Knobs 0 and 7 share one place in the layout, so showing both would lay one over the other.
    EXPECT_TRUE (panel.newEngineKnobs[0]->isVisible());
    EXPECT_FALSE (panel.newEngineKnobs[7]->isVisible());
    EXPECT_FALSE (panel.tuningKnob (TuningId::relMs).isVisible());
    EXPECT_TRUE (panel.newNoteLabel.isVisible());
    EXPECT_EQ (panel.tuningKnob (TuningId::graphSpd).getTextFromValue (5000.0), "5s");
    EXPECT_EQ (panel.newEngineKnobs[0]->getTextFromValue (8.0), "8.00ms");
    EXPECT_EQ (panel.newEngineKnobs[1]->getTextFromValue (75.0), "75%");
}

TEST_F (EditorControls, MenuLinksOpenTheConfiguredPages)
{
    RecordingBrowser browser;
    auto& panels = editor.getSidePanels();
    panels.manualButton.triggerClick();
    panels.websiteButton.triggerClick();
    testing_support::pumpMessages (20);
    ASSERT_EQ (browser.opened.size(), 2);
    EXPECT_EQ (browser.opened[0], juce::URL (MURL_MANUAL_URL).toString (false));
    EXPECT_EQ (browser.opened[1], juce::URL (MURL_HOME_URL).toString (false));
}

TEST_F (EditorControls, AClickOutsideTheMenuClosesItAndReachesNothingBelow)
{
    auto& panels = editor.getSidePanels();
    w.click (panels.menuHitbox);
    ASSERT_TRUE (panels.menuPanel.isVisible());

    // A pointer click, not triggerClick, which would run the button without regard to what lies in
    // front of it. Button 1 would set Mode to 1, so 0 shows that the click went no further than
    // closing the menu.
    w.click (*editor.getMainControls().modeButtons[1]);
    EXPECT_FALSE (panels.menuPanel.isVisible());
    EXPECT_FALSE (panels.menuDismissOverlay.isVisible());
    EXPECT_EQ (juce::roundToInt (realValue (w.processor, "Mode")), 0);

    panels.dismissMenuPanel(); // already closed: nothing happens
    EXPECT_FALSE (panels.menuPanel.isVisible());
}

TEST_F (EditorControls, ADialogStaysInFrontOfThePanelsAndTheDim)
{
    // Children are ordered from back to front, so the last visible one is the one in front.
    const auto frontmostShown = [this]
    {
        juce::Component* front = nullptr;
        for (auto* c : editor.getChildren())
            if (c->isVisible())
                front = c;
        return front;
    };

    editor.handleCommandMessage (static_cast<int> (WindowCommand::toggleAdvancedPanel));
    editor.getPresetFlows().showSavePresetDialog();
    testing_support::pumpMessages (20);
    auto* dialog = editor.getTopOverlay();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (frontmostShown(), dialog);

    // Hidden and shown again, since showing a panel is when it could come in front of the dialog.
    editor.handleCommandMessage (static_cast<int> (WindowCommand::toggleAdvancedPanel));
    editor.handleCommandMessage (static_cast<int> (WindowCommand::toggleAdvancedPanel));
    EXPECT_EQ (frontmostShown(), dialog);
    editor.handleCommandMessage (static_cast<int> (WindowCommand::toggleSidechainPanel));
    EXPECT_EQ (frontmostShown(), dialog);
    editor.getSidePanels().toggleMenuPanel();
    EXPECT_EQ (frontmostShown(), dialog);
    setReal (w.processor, "Bypass", 1.0f);
    editor.pollNow();
    EXPECT_EQ (frontmostShown(), dialog);

    editor.resized();
    EXPECT_EQ (dialog->getBounds(), editor.getLocalBounds());
    EXPECT_EQ (frontmostShown(), dialog);
    // True also counts a child of the dialog, such as its text field, as holding the focus.
    EXPECT_TRUE (dialog->hasKeyboardFocus (true));
}

/*
 * Opens and closes the plug-in window in awkward states: with bypass or slot B already set, with a
 * browser, menu or dialog up, during fades, and while other threads change a parameter and process
 * audio. The processor outlives each window. Closing must delete at once what the window had put
 * up, and several tests then pump the message loop so that anything still queued for the window is
 * delivered before the test ends.
 */
#include "WindowTestSupport.h"

#include "toolkit/controls/InteractiveSlider.h"

using namespace window_testing;

namespace
{
// Holds only the app data, since the tests differ in when they create the processor and how many
// windows they open.
struct EditorOpenClose : testing::Test
{
    TemporaryAppData appData;
};
} // namespace

TEST_F (EditorOpenClose, OpensWithTheProcessorsBypassSlotAndClosedPanels)
{
    MURLAPAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    setReal (processor, "Bypass", 1.0f);
    processor.activateSlotB();

    // The caller owns the editor createEditor returns. It is declared after the processor, so it
    // is destroyed first. No messages are pumped before the checks, so the state has to be read
    // while the window is being built.
    auto window = std::unique_ptr<MURLAPAudioProcessorEditor> (
        static_cast<MURLAPAudioProcessorEditor*> (processor.createEditor()));
    EXPECT_EQ (window->getWidth(), 880);
    EXPECT_EQ (window->getHeight(), 416);

    auto& dim = window->getWindowOverlays().bypassOverlay;
    EXPECT_TRUE (dim.isVisible());
    // Already at its full 0.8: a window that opens bypassed does not fade the dim in.
    EXPECT_FLOAT_EQ (dim.getAlpha(), 0.8f);

    auto& header = window->getHeader();
    EXPECT_TRUE (header.slotBButton.selected);
    EXPECT_FALSE (header.slotAButton.selected);
    EXPECT_EQ (header.presetDisplay.getButtonText(), "Default");
    EXPECT_EQ (header.presetDisplay.getWidth(), 404);

    EXPECT_FALSE (window->getSidePanels().menuPanel.isVisible());
    EXPECT_FALSE (window->getSidePanels().sidechainPanel.isVisible());
    EXPECT_FALSE (window->getAdvancedPanel().advancedPanel.isVisible());
    EXPECT_EQ (header.sidechainButton.getButtonText(), "+");
}

TEST_F (EditorOpenClose, EachWindowIsAWaveformViewerUntilItCloses)
{
    MURLAPAudioProcessor processor;
    auto first = std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());
    auto second = std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());
    EXPECT_EQ (processor.getWaveformViewerCount(), 2);
    EXPECT_TRUE (processor.isWaveformRequested());

    first.reset();
    EXPECT_EQ (processor.getWaveformViewerCount(), 1);
    EXPECT_TRUE (processor.isWaveformRequested());

    second.reset();
    EXPECT_EQ (processor.getWaveformViewerCount(), 0);
    EXPECT_FALSE (processor.isWaveformRequested());
}

TEST_F (EditorOpenClose, ClosingWithTheBrowserOpenLeavesNoCalloutBehind)
{
    OpenWindow w;
    w.editor->getPresetFlows().togglePresetBrowser();
    // A SafePointer becomes null when its component is deleted, so it can be compared after the
    // window is gone.
    juce::Component::SafePointer<juce::CallOutBox> box (w.editor->getCallouts().presetBrowser());
    ASSERT_NE (box, nullptr);

    w.close();
    // The browser's list points at the window's folder map: it must be gone with the window, not later.
    EXPECT_EQ (box, nullptr);
    testing_support::pumpMessages (100);
}

TEST_F (EditorOpenClose, ClosingWithTheStateMenuFadingLeavesNothingBehind)
{
    OpenWindow w;
    w.editor->showStateMenu (0);
    juce::Component::SafePointer<juce::CallOutBox> box (w.editor->getCallouts().stateMenu());
    ASSERT_NE (box, nullptr);
    // The test pumps no messages between this and the close, so the fade has no time to finish.
    w.editor->getCallouts().closeStateMenu (false);

    w.close();
    EXPECT_EQ (box, nullptr);
    testing_support::pumpMessages (400);
}

TEST_F (EditorOpenClose, ClosingWithADialogOpenDeletesItWithoutAnAnswer)
{
    OpenWindow w;
    w.editor->getPresetFlows().showSavePresetDialog();
    testing_support::pumpMessages (50);
    juce::Component::SafePointer<juce::Component> dialog (w.editor->getTopOverlay());
    ASSERT_NE (dialog, nullptr);

    w.close();
    EXPECT_EQ (dialog, nullptr);
    testing_support::pumpMessages (400);
    // A deleted dialog counts as no answer, so no preset file may have been written.
    EXPECT_EQ (
        juce::File (w.processor.getPresetLibrary().getUserFolder()).getNumberOfChildFiles (juce::File::findFiles), 0);
}

TEST_F (EditorOpenClose, ClosingInTheMiddleOfEveryFadeAndWhileAutomationRuns)
{
    OpenWindow w;
    auto& editor = *w.editor;

    editor.handleCommandMessage (static_cast<int> (WindowCommand::toggleSidechainPanel));
    editor.getSidePanels().toggleMenuPanel();
    editor.handleCommandMessage (static_cast<int> (WindowCommand::toggleAdvancedPanel));
    setReal (w.processor, "Bypass", 1.0f);
    editor.pollNow(); // the dim starts its fade-in
    // Only posted: the click is still waiting in the message queue as the threads start.
    editor.getHeader().slotAButton.triggerClick();

    std::atomic<bool> running { true };
    // Stands in for host automation, sweeping the normalised value from 0 to 0.99 in steps of 0.01
    // and starting over. Both threads capture locals by reference, so they must be joined before
    // the test returns.
    std::thread automation (
        [&]
        {
            auto& threshold = parameter (w.processor, "Threshold");
            for (auto i = 0; running; ++i)
                threshold.setValueNotifyingHost ((float) (i % 100) / 100.0f);
        });
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            while (running)
            {
                // processBlock works in place, so the buffer is cleared and given its one loud
                // sample again for each round.
                buffer.clear();
                buffer.setSample (0, 0, 0.9f);
                w.processor.processBlock (buffer, midi);
            }
        });

    testing_support::pumpMessages (30);
    w.close();
    testing_support::pumpMessages (30);
    // Cleared before the joins, which would otherwise wait forever on the two loops.
    running = false;
    automation.join();
    audio.join();
    EXPECT_EQ (w.processor.getWaveformViewerCount(), 0);
}

// The advanced panel opens on whatever the processor holds, far from the defaults too, and writes none of it back.
TEST_F (EditorOpenClose, TheAdvancedPanelShowsTheProcessorsValuesAndChangesNone)
{
    MURLAPAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    setReal (processor, "Mixing", 0.0f); // so that CUT Hz is the tuning value itself

    // Two thirds of the way up each range, on the knob's step.
    const auto awayFromDefault = [] (float minimum, float maximum, float step)
    { return minimum + std::round ((maximum - minimum) * (2.0f / 3.0f) / step) * step; };
    // Filled in row order, so that tuning[i] and engine[i] match row i in the checks below. A
    // range of 0 to 90 in steps of 1 gives 60.
    std::vector<float> tuning, engine;
    for (const auto& row : tuningRows)
    {
        tuning.push_back (awayFromDefault (row.minimum, row.maximum, row.step));
        // A refused value would make the later comparison meaningless, so the test stops here.
        ASSERT_TRUE (processor.setTuningValue (row.id, tuning.back())) << row.name;
    }
    for (size_t i = 0; i < engineValueCount; ++i)
    {
        const auto& row = engineValueRows[i];
        engine.push_back (awayFromDefault (row.minimum, row.maximum, row.step));
        processor.setNewEngineValue ((int) i, engine.back());
    }
    processor.setLearnOn (true);
    processor.setShellOn (true);
    processor.setDebMix (true);
    processor.setGraphMode (1);

    auto window = std::unique_ptr<MURLAPAudioProcessorEditor> (
        static_cast<MURLAPAudioProcessorEditor*> (processor.createEditor()));
    testing_support::pumpMessages (60); // the processor's change messages reach the window

    auto& panel = window->getAdvancedPanel();
    for (size_t i = 0; i < tuningRows.size(); ++i)
    {
        const auto& row = tuningRows[i];
        SCOPED_TRACE (std::string (row.name));
        EXPECT_NEAR (panel.tuningKnob (row.id).getValue(), tuning[i], 1e-3);
        // Tighter than the knob's tolerance: the knob may round for display, but the processor's
        // value must not have been written back from it.
        EXPECT_NEAR (processor.getTuningValue (row.id), tuning[i], 1e-6f);
    }
    for (size_t i = 0; i < engineValueCount; ++i)
    {
        SCOPED_TRACE (std::string (engineValueRows[i].key));
        EXPECT_NEAR (panel.newEngineKnobs[i]->getValue(), engine[i], 1e-3);
        EXPECT_NEAR (processor.getNewEngineValue ((int) i), engine[i], 1e-6f);
    }

    EXPECT_TRUE (panel.learnButton.getToggleState());
    EXPECT_EQ (panel.learnButton.getButtonText(), "LEARN: ON");
    EXPECT_TRUE (panel.shellButton.getToggleState());
    EXPECT_EQ (panel.shellButton.getButtonText(), "SHELL: ON");
    EXPECT_EQ (panel.debMixButton.getButtonText(), "Deb LIV");
    EXPECT_EQ (panel.graphButton.getButtonText(), "GRAPH: B");
    EXPECT_TRUE (processor.isLearnOn());
    EXPECT_TRUE (processor.isShellOn());
    EXPECT_TRUE (processor.isDebMixOn());
    EXPECT_EQ (processor.getGraphMode(), 1);

    // Band gains read with two decimals, band frequencies as whole numbers.
    EXPECT_EQ (panel.tuningKnob (TuningId::kickSnrMixDb).getTextFromValue (-12.3), "-12.30dB");
    EXPECT_EQ (panel.tuningKnob (TuningId::kickSnrHz).getTextFromValue (1234.0), "1234Hz");
}

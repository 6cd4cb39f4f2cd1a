#include "WindowTestSupport.h"

#include "processing/support/SynthesisedHits.h"

using namespace window_testing;

// A learn run as the user makes it: KICK, the advanced panel's page 3, START and kick hits played through
// the plug-in until the capture is complete; the panel then reads out the profile of those hits.
TEST (EditorLearn, StartCollectsTheHitsIntoAProfile)
{
    TemporaryAppData appData;
    OpenWindow w;
    auto& editor = *w.editor;
    auto& panel = editor.getAdvancedPanel();
    constexpr double fs = 48000.0;

    editor.getMainControls().modeButtons[1]->triggerClick();
    editor.handleCommandMessage (static_cast<int> (WindowCommand::toggleAdvancedPanel));
    panel.pageButtons[3]->triggerClick();
    testing_support::pumpMessages (20);

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    block.clear();
    // The button answers at once; the status follows once the audio thread has taken the command. The action
    // runs here directly: a posted click could share its turn of the message loop with the processor's next
    // refresh, which still shows START until the audio thread has run.
    ASSERT_TRUE (panel.buttonClicked (panel.startButton));
    EXPECT_EQ (panel.startButton.getButtonText(), "STOP");
    ASSERT_FALSE (w.processor.getLearnStatus().learning);
    w.processor.processBlock (block, midi); // the audio thread, running all along, takes the start
    w.settle();
    ASSERT_TRUE (w.processor.getLearnStatus().learning);

    const auto spacing = (int) (fs * 0.5);
    juce::AudioBuffer<float> hits (2, spacing * 12);
    hits.clear();
    for (int i = 0; i < 12; ++i)
        synth::addHit (hits, synth::Hit::kick, i * spacing + 1000, fs, 0.8f);

    for (int start = 0; start + 512 <= hits.getNumSamples(); start += 512)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, hits, ch, start, 512);
        w.processor.processBlock (block, midi);
    }
    w.settle();

    // The capture ends by itself once it has ten hits.
    const auto status = w.processor.getLearnStatus();
    EXPECT_FALSE (status.learning);
    EXPECT_TRUE (status.hasProfile);
    EXPECT_EQ (status.hits, 10);
    EXPECT_EQ (panel.learnStatusLabels[0].getText(), "PROFILE COMPLETE");
    EXPECT_EQ (panel.learnStatusLabels[1].getText(), "MODE: KICK");
    EXPECT_EQ (panel.learnStatusLabels[2].getText(), "HITS: 10/10");
    EXPECT_FLOAT_EQ (panel.learnProgressBar.progress, 1.0f);
    EXPECT_EQ (panel.startButton.getButtonText(), "START");
}

TEST (EditorLearn, TheConfidenceRoundsHalvesAwayFromZero)
{
    const std::pair<float, const char*> cases[] = {
        { 0.0f, "CONF: 0%" },   { 0.5f, "CONF: 1%" },    { 2.5f, "CONF: 3%" },
        { 62.5f, "CONF: 63%" }, { 62.49f, "CONF: 62%" }, { 99.5f, "CONF: 100%" },
    };
    for (const auto& [percent, text] : cases)
        EXPECT_EQ (AdvancedPanel::confidenceText (percent), text) << percent;
}

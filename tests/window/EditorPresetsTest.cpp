#include "WindowTestSupport.h"
#include "toolkit/dialogs/Dialogs.h"

using namespace window_testing;

namespace
{
struct EditorPresets : testing::Test
{
    TemporaryAppData appData;
    OpenWindow w;
    MURLAPAudioProcessorEditor& editor = *w.editor;
    PresetFlows& presets = editor.getPresetFlows();

    juce::String activePath() { return w.processor.getSlotPresetPath (w.processor.isSlotAActive() ? 0 : 1); }
    juce::String display() { return editor.getHeader().presetDisplay.getButtonText(); }
    juce::Component* dialog()
    {
        testing_support::pumpMessages (20);
        return editor.getTopOverlay();
    }
    void answer (const juce::String& buttonText)
    {
        auto* top = dialog();
        ASSERT_NE (top, nullptr);
        ASSERT_TRUE (clickButton (*top, buttonText)) << buttonText;
        testing_support::pumpMessages (20);
    }
    void save (const juce::String& name)
    {
        presets.onSavePresetName (1, name);
        testing_support::pumpMessages (20);
    }
};
} // namespace

TEST_F (EditorPresets, ArrowsStepThroughTheSortedListAndWrap)
{
    editor.getHeader().nextPresetButton.triggerClick();
    testing_support::pumpMessages (20);
    EXPECT_EQ (activePath(), "Factory/Kick Natural Decay");
    EXPECT_EQ (display(), "Kick Natural Decay");

    presets.stepPreset (-1);
    presets.stepPreset (-1);
    EXPECT_EQ (activePath(), "Factory/Toms Super Tight");
    presets.stepPreset (+1);
    EXPECT_EQ (activePath(), "Factory/Default");
}

TEST_F (EditorPresets, LoadingKeepsBypassAndLeavesTheSlotClean)
{
    setReal (w.processor, "Bypass", 1.0f);
    setReal (w.processor, "Threshold", -12.0f);
    w.settle();

    presets.loadPreset ("Factory/Snare Super Tight");
    w.settle();
    EXPECT_GT (realValue (w.processor, "Bypass"), 0.5f);
    EXPECT_EQ (display(), "Snare Super Tight");
    EXPECT_FALSE (w.processor.isSlotDirty (0));
}

TEST_F (EditorPresets, AMissingPresetShowsItsDialogAndChangesNothing)
{
    presets.loadPreset ("User/Nowhere");
    auto* top = dialog();
    ASSERT_NE (top, nullptr);
    EXPECT_TRUE (showsText (*top, "Preset not loaded"));
    EXPECT_TRUE (showsText (*top, "We couldn't load this preset. Please try again."));
    EXPECT_EQ (activePath(), "Factory/Default");
    EXPECT_EQ (display(), "Default");
}

TEST_F (EditorPresets, SavingLoadsTheNewUserPresetAndAsksBeforeOverwriting)
{
    setReal (w.processor, "Hold", 21.0f);
    save ("My Kick");
    const auto file = appData.userFolder().getChildFile ("My Kick.kor");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (activePath(), "User/My Kick");
    EXPECT_EQ (display(), "My Kick");
    const auto firstText = file.loadFileAsString();

    setReal (w.processor, "Hold", 44.0f);
    save ("My Kick");
    auto* question = dialog();
    ASSERT_NE (question, nullptr);
    EXPECT_TRUE (showsText (*question, "\"My Kick\" already exists. Overwrite it?"));
    answer ("CANCEL");
    EXPECT_EQ (file.loadFileAsString(), firstText);

    save ("My Kick");
    answer ("OVERWRITE");
    EXPECT_NE (file.loadFileAsString(), firstText);
    EXPECT_EQ (display(), "My Kick");
}

TEST_F (EditorPresets, ANameThatCleansToNothingIsRefused)
{
    save ("///");
    auto* top = dialog();
    ASSERT_NE (top, nullptr);
    EXPECT_TRUE (showsText (*top, "Invalid Name"));
    EXPECT_EQ (appData.userFolder().getNumberOfChildFiles (juce::File::findFiles), 0);
}

TEST_F (EditorPresets, ASaveThatCannotWriteShowsItsDialogAndKeepsTheSlot)
{
    // A file where the user folder should be: the preset cannot be written.
    appData.userFolder().deleteRecursively();
    ASSERT_TRUE (appData.userFolder().replaceWithText ("in the way"));
    setReal (w.processor, "Hold", 33.0f);
    w.settle();
    ASSERT_EQ (display(), "Default *");

    save ("My Snare");
    auto* top = dialog();
    ASSERT_NE (top, nullptr);
    EXPECT_TRUE (showsText (*top, "Preset not saved"));
    EXPECT_TRUE (showsText (*top, "We couldn't save your preset. Please try again."));
    EXPECT_EQ (activePath(), "Factory/Default");
    EXPECT_EQ (display(), "Default *");
    EXPECT_TRUE (w.processor.isSlotDirty (0));
}

TEST_F (EditorPresets, TypingANameWhileTheHostAutomatesBypassStaysTyping)
{
    presets.showSavePresetDialog();
    auto* host = dynamic_cast<KorDialog::EmbeddedDialogHost*> (dialog());
    ASSERT_NE (host, nullptr);
    auto* content = dynamic_cast<KorDialog::PresetNameContent*> (host->getContent());
    ASSERT_NE (content, nullptr);
    auto& field = content->getTextField();
    ASSERT_TRUE (field.hasKeyboardFocus (false));

    // The dim fades in, and the window restacks its panels and overlays.
    setReal (w.processor, "Bypass", 1.0f);
    w.settle();
    w.driver->type ("ba");

    EXPECT_EQ (field.getText(), "ba");
    EXPECT_GT (realValue (w.processor, "Bypass"), 0.5f) << "B is a letter of the name, not the bypass key";
    EXPECT_TRUE (w.processor.isSlotAActive()) << "A is a letter of the name, not the A/B key";
}

TEST_F (EditorPresets, FactoryPresetsCannotBeDeleted)
{
    presets.confirmDeletePreset();
    auto* top = dialog();
    ASSERT_NE (top, nullptr);
    EXPECT_TRUE (showsText (*top, "Factory presets cannot be deleted."));
}

TEST_F (EditorPresets, DeleteRemovesThePresetTheQuestionNamed)
{
    save ("First");
    editor.getHeader().slotBButton.triggerClick();
    testing_support::pumpMessages (20);
    save ("Second");
    setReal (w.processor, "Hold", 123.0f); // B's live settings, changed since Second was saved
    w.settle();
    editor.getHeader().slotAButton.triggerClick();
    testing_support::pumpMessages (20);
    ASSERT_EQ (activePath(), "User/First");

    presets.confirmDeletePreset();
    auto* question = dialog();
    ASSERT_NE (question, nullptr);
    EXPECT_TRUE (showsText (*question, "Are you sure you want to permanently delete\n\"First\"?"));

    // While the question is shown, the A key moves the window to slot B, whose preset is Second.
    w.driver->key (juce::KeyPress ('a', {}, 'a'));
    ASSERT_EQ (activePath(), "User/Second");
    answer ("DELETE");
    w.settle();

    EXPECT_FALSE (appData.userFolder().getChildFile ("First.kor").exists());
    EXPECT_TRUE (appData.userFolder().getChildFile ("Second.kor").existsAsFile());
    EXPECT_EQ (activePath(), "User/Second") << "slot B did not name the deleted preset";
    EXPECT_FLOAT_EQ (realValue (w.processor, "Hold"), 123.0f);
    EXPECT_EQ (display(), "Second *");
}

TEST_F (EditorPresets, DeletingAPresetRemovedOutsideThePlugInSucceedsQuietly)
{
    save ("Gone");
    appData.userFolder().getChildFile ("Gone.kor").deleteFile();
    presets.confirmDeletePreset();
    answer ("DELETE");
    testing_support::pumpMessages (400); // the question fades out
    EXPECT_EQ (editor.getTopOverlay(), nullptr);
    EXPECT_EQ (activePath(), "Factory/Default");
}

TEST_F (EditorPresets, TheBrowserCannotReopenWithin220MsOfAToggleThatClosedIt)
{
    ManualClock clock;
    presets.togglePresetBrowser();
    ASSERT_TRUE (editor.getCallouts().isPresetBrowserOpen());
    EXPECT_TRUE (editor.getHeader().prevPresetButton.highlightLocked);

    presets.togglePresetBrowser();
    EXPECT_FALSE (editor.getCallouts().isPresetBrowserOpen());
    EXPECT_FALSE (editor.getHeader().prevPresetButton.highlightLocked);
    presets.togglePresetBrowser();
    EXPECT_FALSE (editor.getCallouts().isPresetBrowserOpen());

    clock.advance (220);
    presets.togglePresetBrowser();
    EXPECT_TRUE (editor.getCallouts().isPresetBrowserOpen());
}

TEST_F (EditorPresets, AClickOnTheDisplayThatClosesTheBrowserKeepsItClosedFor220Ms)
{
    ManualClock clock;
    auto& display = editor.getHeader().presetDisplay;
    const auto open = [this] { return editor.getCallouts().isPresetBrowserOpen(); };

    w.click (display);
    ASSERT_TRUE (open());
    testing_support::pumpMessages (250); // the framework ignores presses on a box younger than 200 ms

    w.driver->placePointer (
        editor.getLocalPoint (display.getParentComponent(), display.getBounds().getCentre()).toFloat());
    w.click (display);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return !open(); }));

    clock.advance (60);
    w.click (display);
    EXPECT_FALSE (open()) << "a second click within 220 ms does nothing";

    clock.advance (160);
    w.click (display);
    EXPECT_TRUE (open());
}

TEST_F (EditorPresets, TheBrowserListsTheFactoryFolderAndItsActions)
{
    presets.togglePresetBrowser();
    auto* box = editor.getCallouts().presetBrowser();
    ASSERT_NE (box, nullptr);
    auto* content = box->getChildComponent (0);
    ASSERT_NE (content, nullptr);
    // Ten presets, their folder and three action rows: 12 rows shown at most, then it scrolls.
    EXPECT_EQ (content->getHeight(), 28 * 12 + 8);
    EXPECT_EQ (content->getWidth(), 472);
}

// Where the file system tells "b" from "B", each is a preset of its own: saving the second loads the second, and
// stepping goes on from the one that is active.
TEST_F (EditorPresets, NamesThatDifferOnlyInCaseKeepEachItsOwn)
{
    const auto probe = appData.userFolder().getChildFile ("case");
    ASSERT_TRUE (probe.replaceWithText ("x"));
    const auto caseBlind = appData.userFolder().getChildFile ("CASE").exists();
    probe.deleteFile();
    if (caseBlind)
        GTEST_SKIP() << "this file system does not tell letter cases apart";

    for (const auto& [first, second] : { std::pair { "b", "B" }, { "Ride", "RIDE" }, { "crash", "Crash" } })
    {
        setReal (w.processor, "Threshold", -12.0f);
        save (first);
        setReal (w.processor, "Threshold", -30.0f);
        save (second);

        EXPECT_EQ (activePath(), juce::String ("User/") + second);
        EXPECT_EQ (display(), second);
        EXPECT_FLOAT_EQ (realValue (w.processor, "Threshold"), -30.0f) << second;

        presets.loadPreset (juce::String ("User/") + first);
        EXPECT_FLOAT_EQ (realValue (w.processor, "Threshold"), -12.0f) << first;
    }

    // Sorted ignoring case, the one in capitals first among equals: ">" from "B" goes on past "b".
    presets.loadPreset ("User/B");
    presets.stepPreset (+1);
    EXPECT_EQ (activePath(), "User/b");
    presets.stepPreset (+1);
    EXPECT_EQ (activePath(), "User/Crash");
    presets.stepPreset (-1);
    EXPECT_EQ (activePath(), "User/b");
}

/*
 * Exercises the preset flows of an open window: stepping, loading, saving, overwriting and
 * deleting, the callout browser, and how dialogs hold keys and focus. Tests start a flow directly,
 * by a button or by keys and clicks, pump the message loop, then compare the slot's preset path,
 * the name shown in the header and the files in the temporary user folder. A fresh window has slot
 * A on Factory/Default. A successful save makes the new preset the active one, which later steps
 * and deletions in a test build on.
 */
#include "WindowTestSupport.h"
#include "toolkit/dialogs/DialogContents.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/EmbeddedDialogHost.h"
#include "toolkit/dialogs/PresetCalloutContent.h"

#include <set>

using namespace window_testing;

namespace
{
constexpr int rowHeight = KorDialog::PresetCalloutContent::rowHeight;

// The two references point into the window held by w, so they are valid only while it is open; the
// app data is declared first and outlives it.
struct EditorPresets : testing::Test
{
    TemporaryAppData appData;
    OpenWindow w;
    MURLAPAudioProcessorEditor& editor = *w.editor;
    PresetFlows& presets = editor.getPresetFlows();

    juce::String activePath() { return w.processor.getSlotPresetPath (w.processor.isSlotAActive() ? 0 : 1); }
    juce::String display() { return editor.getHeader().presetDisplay.getButtonText(); }
    // Pumps first, so that a dialog still waiting on a posted message has come up; null when no
    // overlay is shown.
    juce::Component* dialog()
    {
        testing_support::pumpMessages (20);
        return editor.getTopOverlay();
    }
    // ASSERT in a helper leaves only the helper, not the calling test, so a test goes on after a
    // failed answer and its own checks run too.
    void answer (const juce::String& buttonText)
    {
        auto* top = dialog();
        ASSERT_NE (top, nullptr);
        ASSERT_TRUE (clickButton (*top, buttonText)) << buttonText;
        testing_support::pumpMessages (20);
    }
    // Enters the flow where the name dialog would hand over its result, so no dialog is opened for
    // the name. If the name is taken, the overwrite question is left up for the test to answer.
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

    // From the second entry, one step back gives Default, the first, and one more wraps to the
    // last. The step forward then wraps the other way.
    presets.stepPreset (-1);
    presets.stepPreset (-1);
    EXPECT_EQ (activePath(), "Factory/Toms Super Tight");
    presets.stepPreset (+1);
    EXPECT_EQ (activePath(), "Factory/Default");
}

// A saved preset whose name has the form of an earlier version's temporary files is in the list, so the arrows step
// on from it, not from the first entry.
TEST_F (EditorPresets, ArrowsStepOnFromAPresetNamedLikeATemporaryFile)
{
    for (const auto* name : { "Groove", "Zebra", "Groove_temp120" })
        save (name);
    // Saved last, so it is active, and it sorts between Groove and Zebra: one step on must give
    // Zebra, and two back from there Groove.
    ASSERT_EQ (activePath(), "User/Groove_temp120");

    editor.getHeader().nextPresetButton.triggerClick();
    testing_support::pumpMessages (20);
    EXPECT_EQ (activePath(), "User/Zebra");
    presets.stepPreset (-1);
    presets.stepPreset (-1);
    EXPECT_EQ (activePath(), "User/Groove");
}

TEST_F (EditorPresets, LoadingKeepsBypassAndLeavesTheSlotClean)
{
    setReal (w.processor, "Bypass", 1.0f);
    // Dirties the slot before the load, so that a clean slot afterwards is the load's doing.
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
    // Hold differs between the saves (21, then 44), so the file's text tells whether it was
    // overwritten.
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
    // The star marks unsaved changes; it has to be there before the failed save so that its
    // staying means something.
    ASSERT_EQ (display(), "Default *");

    save ("My Snare");
    auto* top = dialog();
    ASSERT_NE (top, nullptr);
    EXPECT_TRUE (showsText (*top, "Preset not saved"));
    EXPECT_TRUE (showsText (*top, "We couldn't save your preset. Please try again."));
    // The slot takes the new name only once the file is written, so a failed save leaves path,
    // star and dirty flag as they were.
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
    // Both letters are shortcuts, B for bypass and A for the slot, so a lost focus would show in
    // the processor.
    w.driver->type ("ba");

    EXPECT_EQ (field.getText(), "ba");
    EXPECT_GT (realValue (w.processor, "Bypass"), 0.5f) << "B is a letter of the name, not the bypass key";
    EXPECT_TRUE (w.processor.isSlotAActive()) << "A is a letter of the name, not the A/B key";
}

// 63 drums are 63 characters, within the name's bound, but 256 bytes with the extension, more than a file name may
// hold: the name is cut to what fits, so that the save goes through and loads as the preset it made.
TEST_F (EditorPresets, ANameTooLongForAFileNameSavesCutToWhatFits)
{
    const auto drum = juce::String::fromUTF8 ("\xf0\x9f\xa5\x81");
    presets.showSavePresetDialog();
    ASSERT_NE (dialog(), nullptr);
    w.driver->type (juce::String::repeatedString (drum, 63));
    // Return in the field confirms, so this test goes through the dialog itself and not through
    // save().
    w.driver->key (juce::KeyPress (juce::KeyPress::returnKey));
    testing_support::pumpMessages (20);

    // Each drum takes four bytes in UTF-8: 62 of them and the four bytes of .kor make 252, within
    // the usual limit of 255.
    const auto cut = juce::String::repeatedString (drum, 62);
    EXPECT_EQ (activePath(), "User/" + cut);
    EXPECT_EQ (display(), cut);
    EXPECT_TRUE (appData.userFolder().getChildFile (cut + ".kor").existsAsFile());
    auto* top = editor.getTopOverlay();
    // The name dialog may still be fading out, so an overlay is allowed as long as it is not the
    // failure message.
    EXPECT_TRUE (top == nullptr || !showsText (*top, "Preset not saved"));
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
    // Sets up A with First and B with Second plus an unsaved Hold, then returns to A, so the two
    // slots can be told apart after the deletion.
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

    // The A key under the question is no shortcut; should the slot move to B, whose preset is Second, while the
    // question is shown (as the host can make it, restoring a state)...
    w.driver->key (juce::KeyPress ('a', {}, 'a'));
    EXPECT_EQ (activePath(), "User/First");
    w.processor.activateSlotB();
    w.settle();
    ASSERT_EQ (activePath(), "User/Second");
    // The deletion must go by the name in the question, not by whatever preset is active when the
    // button is pressed.
    answer ("DELETE");
    w.settle();

    EXPECT_FALSE (appData.userFolder().getChildFile ("First.kor").exists());
    EXPECT_TRUE (appData.userFolder().getChildFile ("Second.kor").existsAsFile());
    EXPECT_EQ (activePath(), "User/Second") << "slot B did not name the deleted preset";
    // B is left alone entirely: reloading Second would have brought back the saved Hold and
    // dropped the star.
    EXPECT_FLOAT_EQ (realValue (w.processor, "Hold"), 123.0f);
    EXPECT_EQ (display(), "Second *");
}

TEST_F (EditorPresets, DeletingAPresetRemovedOutsideThePlugInSucceedsQuietly)
{
    save ("Gone");
    // The slot still names the preset while its file is gone; deleting it ends in the wanted
    // state, so no error is shown and the slot falls back to Default.
    appData.userFolder().getChildFile ("Gone.kor").deleteFile();
    presets.confirmDeletePreset();
    answer ("DELETE");
    testing_support::pumpMessages (400); // the question fades out
    EXPECT_EQ (editor.getTopOverlay(), nullptr);
    EXPECT_EQ (activePath(), "Factory/Default");
}

TEST_F (EditorPresets, TheBrowserCannotReopenWithin220MsOfAToggleThatClosedIt)
{
    // Time for the guard moves only by advance, so the third toggle falls at 0 ms after the close
    // and is refused, while the fourth falls at exactly 220 ms and is let through.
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

    // 60 and 160 make 220 ms since the close. The refused click at 60 ms has not restarted the
    // count, or this one would be refused as well.
    clock.advance (160);
    w.click (display);
    EXPECT_TRUE (open());
}

TEST_F (EditorPresets, TheBrowserListsTheFactoryFolderAndItsActions)
{
    presets.togglePresetBrowser();
    auto* box = editor.getCallouts().presetBrowser();
    ASSERT_NE (box, nullptr);
    // 14 rows would need 400 pixels at 28 each plus 8; the cap of 12 gives 344.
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
    // Removed at once, as the probe sits in the folder the presets are saved to.
    probe.deleteFile();
    if (caseBlind)
        GTEST_SKIP() << "this file system does not tell letter cases apart";

    // The two saves carry different thresholds, -12 and -30, so loading the first again tells
    // whether the second overwrote it.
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
    // The user presets now run B, b, Crash, crash, RIDE, Ride, so two steps on give Crash and one
    // back gives b.
    presets.stepPreset (+1);
    EXPECT_EQ (activePath(), "User/b");
    presets.stepPreset (+1);
    EXPECT_EQ (activePath(), "User/Crash");
    presets.stepPreset (-1);
    EXPECT_EQ (activePath(), "User/b");
}

// Where the list's rows begin, in the window.
juce::Point<int> listTopLeft (MURLAPAudioProcessorEditor& editor, KorDialog::PresetCalloutContent& content)
{
    return editor.getLocalPoint (&content.getList(), juce::Point<int>());
}

TEST_F (EditorPresets, TheListStaysWhereItIsAsAFolderClosesAndOpens)
{
    w.click (editor.getHeader().presetDisplay);
    auto* box = editor.getCallouts().presetBrowser();
    ASSERT_NE (box, nullptr);
    auto* content = dynamic_cast<KorDialog::PresetCalloutContent*> (box->getChildComponent (0));
    ASSERT_NE (content, nullptr);
    const auto where = listTopLeft (editor, *content);

    for (const auto open : { false, true })
    {
        const auto& list = content->getList();
        // The folder is row 0. Its centre is half a row down, less the distance the list is
        // scrolled, so the click finds the row when the view has moved.
        const auto folderRow = juce::Point<int> (100, rowHeight / 2 - list.getViewport()->getViewPositionY());
        w.driver->click (editor.getLocalPoint (&list, folderRow).toFloat());
        testing_support::pumpMessages (20);
        // The folder row and three action rows stay when it is closed; opened, its ten presets
        // bring the count to 14.
        ASSERT_EQ (content->getShownRows().size(), open ? 14u : 4u) << "FACTORY " << (open ? "opened" : "closed");
        EXPECT_EQ (listTopLeft (editor, *content), where) << "FACTORY " << (open ? "opened" : "closed");
    }
}

TEST_F (EditorPresets, ADoubleClickOnTheDisplayLeavesTheBrowserOpen)
{
    auto& display = editor.getHeader().presetDisplay;
    const auto centre = editor.getLocalPoint (display.getParentComponent(), display.getBounds().getCentre()).toFloat();
    w.driver->placePointer (centre);

    // The second click of the pair lands on a display whose browser has just opened; it must not
    // count as a request to close it.
    w.driver->doubleClick (centre);
    testing_support::pumpMessages (250);
    EXPECT_TRUE (editor.getCallouts().isPresetBrowserOpen());
    EXPECT_TRUE (display.highlightLocked);
}

// Escape closes the browser whenever it is on top: at once after the double-click that opened it, with the pointer
// still on the display, and with the keyboard focus gone back to a control of the window.
TEST_F (EditorPresets, EscapeClosesTheBrowserWhereverTheFocusIs)
{
    auto& display = editor.getHeader().presetDisplay;
    const auto centre = editor.getLocalPoint (display.getParentComponent(), display.getBounds().getCentre()).toFloat();
    w.driver->placePointer (centre);
    ASSERT_EQ (juce::Desktop::getMousePosition(), editor.localPointToGlobal (centre).roundToInt())
        << "the pointer must be on the display, where a young box passes over a press";

    for (const auto* focus : { "the browser", "the A button", "the window" })
    {
        w.driver->doubleClick (centre);
        testing_support::pumpMessages (20);
        ASSERT_TRUE (editor.getCallouts().isPresetBrowserOpen()) << focus;
        if (juce::String (focus) == "the A button")
            editor.getHeader().slotAButton.grabKeyboardFocus();
        else if (juce::String (focus) == "the window")
            editor.grabKeyboardFocus();

        w.driver->key (juce::KeyPress (juce::KeyPress::escapeKey));
        testing_support::pumpMessages (20);
        EXPECT_FALSE (editor.getCallouts().isPresetBrowserOpen()) << focus;
        EXPECT_FALSE (display.highlightLocked) << focus;
        // This test uses no manual clock, so real time has to pass 220 ms before the next round
        // can open the browser.
        w.settle();
        testing_support::pumpMessages (250); // past the guard against reopening
    }
}

// Tab goes round the dialog's own controls, and no letter typed on any of them reaches the window behind.
TEST_F (EditorPresets, TabAndLettersStayInsideADialog)
{
    presets.showSavePresetDialog();
    auto* host = dialog();
    ASSERT_NE (host, nullptr);
    auto* content = dynamic_cast<KorDialog::PresetNameContent*> (
        dynamic_cast<KorDialog::EmbeddedDialogHost&> (*host).getContent());
    ASSERT_NE (content, nullptr);
    ASSERT_TRUE (content->getTextField().hasKeyboardFocus (false));

    std::set<juce::Component*> visited;
    // Three controls in the ring, so the fourth Tab lands on the first stop again.
    for (int tab = 0; tab < 4; ++tab)
    {
        EXPECT_TRUE (w.driver->key (juce::KeyPress (juce::KeyPress::tabKey))) << "Tab " << tab;
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_TRUE (host->isParentOf (focused)) << "Tab " << tab;
        visited.insert (focused);
        // In the field letters are text. They are typed on three of the four stops, an odd number,
        // so a toggle such as bypass that heard them would end up changed and not cancel itself
        // out.
        if (focused != &content->getTextField())
            w.driver->type ("abcgip");
    }
    testing_support::pumpMessages (20);
    EXPECT_EQ (visited.size(), 3u) << "the field, SAVE and CANCEL";

    EXPECT_LT (realValue (w.processor, "Bypass"), 0.5f);
    EXPECT_TRUE (w.processor.isSlotAActive());
    EXPECT_FALSE (editor.getAdvancedPanel().advancedPanel.isVisible());
    EXPECT_FALSE (editor.getSidePanels().sidechainPanel.isVisible());
    EXPECT_FALSE (editor.getCallouts().isPresetBrowserOpen());
    EXPECT_EQ (dialog(), host);
}

// As under a window manager that takes the focus from the plug-in's window at each click on it: given the focus
// back, the framework hands it to the host's window that holds the plug-in's, the browser that held it being gone.
TEST (EditorPresetsInAHost, TheSaveDialogsFieldGetsTheKeysWhenTheWindowGetsTheFocusBack)
{
    TemporaryAppData appData;
    OpenWindow w (false);
    auto& editor = *w.editor;
    // Declared after w, so it is destroyed first; addAndMakeVisible takes no ownership, and the
    // editor stays with w.
    juce::Component hostWindow;
    hostWindow.setWantsKeyboardFocus (true);
    hostWindow.setSize (editor.getWidth(), editor.getHeight());
    hostWindow.addAndMakeVisible (editor);
    testing_toolkit::ControlDriver driver (hostWindow);
    ASSERT_TRUE (driver.hasPeer());

    const auto& display = editor.getHeader().presetDisplay;
    driver.click (editor.getLocalPoint (display.getParentComponent(), display.getBounds().getCentre()).toFloat());
    testing_support::pumpMessages (20);
    auto* box = editor.getCallouts().presetBrowser();
    ASSERT_NE (box, nullptr);
    auto* content = dynamic_cast<KorDialog::PresetCalloutContent*> (box->getChildComponent (0));
    ASSERT_NE (content, nullptr);
    const auto& list = content->getList();
    // Row centres in the editor's coordinates for an unscrolled list, so row 2 lies two and a half
    // row heights below the list's top.
    const auto rowCentre = [&] (int row)
    { return editor.getLocalPoint (&list, juce::Point<int> (100, row * rowHeight + rowHeight / 2)).toFloat(); };
    driver.click (rowCentre (0)); // FACTORY closed, "Save Preset" is the third row
    testing_support::pumpMessages (20);
    ASSERT_EQ (content->getShownRows().size(), 4u);
    // The browser must hold the focus, so that it goes when the browser does.
    content->grabKeyboardFocus();

    auto* peer = hostWindow.getPeer();
    // The order matters: the focus is lost before the click that opens the dialog and comes back
    // once the dialog is up, and the field has to get the keys all the same.
    peer->handleFocusLoss();
    driver.click (rowCentre (2));
    testing_support::pumpMessages (20);
    ASSERT_NE (editor.getTopOverlay(), nullptr);
    peer->handleFocusGain();
    testing_support::pumpMessages (20);

    driver.type ("Big Kick");
    driver.key (juce::KeyPress (juce::KeyPress::returnKey));
    testing_support::pumpMessages (20);
    EXPECT_EQ (w.processor.getSlotPresetPath (0), "User/Big Kick");
    EXPECT_TRUE (appData.userFolder().getChildFile ("Big Kick.kor").existsAsFile());
}

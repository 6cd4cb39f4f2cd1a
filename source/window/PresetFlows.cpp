/*
 * Carries out what the preset bar asks for: browsing, stepping, loading, saving and deleting
 * presets. Picking a row, stepping, a successful save and the deletion of the active preset all
 * end in loadPreset, which updates the parameters, the slot's path in both the window's mirror and
 * the processor, and the display. The sorted preset list is cached, built on first use and rebuilt
 * after a save or a deletion. Dialog and browser answers come back through callbacks, so each
 * carries a shared flag that tells it whether this object still exists.
 */
#include "window/PresetFlows.h"

#include "platform/Clock.h"
#include "processing/MURLAPAudioProcessor.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/PresetCalloutContent.h"
#include "window/Callouts.h"
#include "window/HeaderBar.h"
#include "window/OverlayStack.h"
#include "window/SlotMirror.h"
#include "window/WindowOverlays.h"

namespace
{
constexpr juce::uint32 reopenGuardMs = 220;
constexpr int rowHeight = KorDialog::PresetCalloutContent::rowHeight;
constexpr int maxRowsShown = KorDialog::PresetCalloutContent::maxRowsShown;
constexpr int browserPadding = 2 * KorDialog::PresetCalloutContent::padding;
constexpr int calloutLift = 12;

// The defaults let a row that needs no text be given by its kind alone, as the separator and the
// two action rows are.
PresetCalloutEntry row (int kind, const juce::String& key = {}, const juce::String& label = {}, bool current = false)
{
    PresetCalloutEntry entry;
    entry.kind = kind;
    entry.key = key;
    entry.label = label;
    entry.isCurrent = current;
    return entry;
}

// Plain character pointers let the texts below be compile-time constants. They become juce::String
// at the call to showMessage, and that conversion expects ASCII, so keep them to it.
struct FailureText
{
    const char* title;
    const char* message;
};

constexpr FailureText loadFailed { "Preset not loaded", "We couldn't load this preset. Please try again." };
constexpr FailureText invalidName { "Invalid Name", "This preset name can't be used. Please choose another name." };
constexpr FailureText saveFailed { "Preset not saved", "We couldn't save your preset. Please try again." };
constexpr FailureText saveFailedFinally { "Save Failed", "We couldn't save your preset. Please try again." };
constexpr FailureText noPreset { "Delete Preset", "No preset selected. Select a preset to delete." };
constexpr FailureText factoryPreset { "Delete Preset", "Factory presets cannot be deleted." };
constexpr FailureText deleteFailed { "Delete Preset", "We couldn't delete this preset. Please try again." };

// Which dialog a failed save shows, by its result code.
FailureText saveFailureFor (int code)
{
    // Only codes 1 and 7 have a text of their own; any other failure code falls through to the
    // general one, so a new code needs no case here.
    if (code == 1)
        return invalidName;
    if (code == 7)
        return saveFailedFinally;
    return saveFailed;
}
} // namespace

PresetFlows::PresetFlows (Parts partsToUse)
    : parts (std::move (partsToUse))
{
}

// The callbacks hold their own copies of the shared pointer, so the flag outlives this object. One
// that is called late reads false and returns before it touches a member through its dangling
// this.
PresetFlows::~PresetFlows() { *alive = false; }

// The result is an identifier such as "User/My Kick", not a file path, and it may be empty.
// resolvePresetFile turns it into a file.
juce::String PresetFlows::activePath() const { return parts.slots.presetPath (parts.slots.activeSlot()); }

void PresetFlows::repaintWindow() { parts.window.repaint(); }

void PresetFlows::showMessage (const juce::String& title, const juce::String& message)
{
    KorDialog::showConfirm (&parts.window, title, message, "OK", {}, nullptr);
}

bool PresetFlows::isPresetBrowserReopenBlocked() const
{
    // Armed at 1000 ms, the guard blocks up to 1219 and lets go at 1220. The initial value 0
    // blocks nothing, since no unsigned time is below it.
    return korvel::platform::millisecondCounter() < presetBrowserReopenAt;
}

void PresetFlows::armPresetBrowserReopenGuard()
{
    presetBrowserReopenAt = korvel::platform::millisecondCounter() + reopenGuardMs;
}

void PresetFlows::togglePresetBrowser (bool highlightDisplay)
{
    if (parts.windowClosing)
        return;

    if (!parts.callouts.isPresetBrowserOpen())
    {
        // The guard is tested only on the way to opening; closing is never held back by it.
        if (isPresetBrowserReopenBlocked())
            return;
        showPresetBrowser();
        if (highlightDisplay)
            parts.header.presetDisplay.animateHighlightTo (0.0f);
        return;
    }

    parts.header.releasePresetHighlights();
    closePresetBrowser();
    armPresetBrowserReopenGuard();
}

// loadPreset calls this whether or not a browser is open. With the window closing, the bar is only
// repainted and its highlights are left as they are.
void PresetFlows::closePresetBrowser()
{
    parts.callouts.closePresetBrowser();
    if (parts.windowClosing)
        parts.header.repaintPresetBar();
    else
        parts.header.releasePresetHighlights();
}

void PresetFlows::rebuildPresetList()
{
    // The browser, the stepping and the dialogs share this copy, so it has to be rebuilt after a
    // change on disk before anything looks a new preset up in it.
    presetList = PresetList::build (parts.processor.getPresetLibrary().listPresetIds());
    presetListValid = true;
}

void PresetFlows::showPresetBrowser()
{
    if (parts.windowClosing)
        return;

    parts.callouts.closeStateMenu (false);
    if (!presetListValid)
        rebuildPresetList();

    const auto tree = PresetList::collectPresetTree (presetList);
    const auto current = activePath();

    // Every preset gets a row, even in a folded folder, so that the content can unfold it.
    // visibleRows counts only the rows that show at opening and decides the box's height.
    std::vector<PresetCalloutEntry> rows;
    auto visibleRows = 0;
    const auto isExpanded = [this] (const juce::String& key)
    {
        // A folder without an entry in the map counts as expanded, so a folder seen for the first
        // time opens unfolded.
        const auto found = presetFolderExpanded.find (key);
        return found == presetFolderExpanded.end() || found->second;
    };
    const auto addFolder
        = [&] (const juce::String& key, const juce::String& label, const std::vector<PresetListEntry>& entries)
    {
        rows.push_back (row (PresetCalloutEntry::folder, key, label));
        ++visibleRows;
        for (const auto& e : entries)
        {
            rows.push_back (row (PresetCalloutEntry::preset, e.id, e.name, e.id == current));
            if (isExpanded (key))
                ++visibleRows;
        }
    };

    // The key keeps the folder's own spelling, because it looks up both the tree and the expanded
    // state; only the label is in capitals, as in "Kicks" and "KICKS".
    for (const auto& folder : PresetList::sortedFolderNames (tree))
        addFolder (folder, folder.toUpperCase(), tree.folders.at (folder));

    // Presets outside any folder come last, under a heading with the key "User". Factory entries
    // among the roots are left out of it.
    std::vector<PresetListEntry> userRoots;
    for (const auto& e : tree.roots)
        if (!e.isFactory)
            userRoots.push_back (e);
    if (!userRoots.empty())
        addFolder ("User", "USER", userRoots);

    rows.push_back (row (PresetCalloutEntry::separator));
    rows.push_back (row (PresetCalloutEntry::saveAction));
    rows.push_back (row (PresetCalloutEntry::deleteAction));
    // The separator and the two actions always show. One folder with four presets thus gives 1 + 4
    // + 3 = 8 rows unfolded and 1 + 3 = 4 folded.
    visibleRows += 3;

    // An empty path also leaves the action enabled; confirmDeletePreset then answers with the "no
    // preset selected" message.
    const auto deleteEnabled = !PresetList::isFactoryPresetPath (current);
    const auto flag = alive;

    // The save and delete actions close the browser before they open their dialog. The content
    // also gets a pointer to the folder map, which lives on here, so states recorded in it count
    // at the next opening.
    auto content = std::make_unique<KorDialog::PresetCalloutContent> (
        rows,
        [this, flag] (const juce::String& id)
        {
            if (*flag)
                loadPreset (id);
        },
        [this, flag]
        {
            if (!*flag)
                return;
            parts.header.releasePresetHighlights();
            closePresetBrowser();
            showSavePresetDialog();
        },
        [this, flag]
        {
            if (!*flag)
                return;
            parts.header.releasePresetHighlights();
            closePresetBrowser();
            confirmDeletePreset();
        },
        deleteEnabled, &presetFolderExpanded,
        [this, flag]
        {
            if (*flag)
                closePresetBrowser();
        });

    const auto area = parts.header.presetBarArea();
    // The padding is added after the row limit is applied, so a full box still has room for
    // maxRowsShown whole rows.
    content->setSize (area.getWidth(), juce::jmin (rowHeight * visibleRows, rowHeight * maxRowsShown) + browserPadding);

    // The open box blocks the display's own click; a press on the display closes the browser as that click
    // would, and so keeps the next 220 ms free of reopening. The second press of a double-click, on a box too
    // young to take presses, leaves it open.
    const auto pressOnDisplay = [this, flag] (bool boxTakesPresses)
    {
        if (!*flag || !parts.header.presetDisplay.isMouseButtonDown (true))
            return false;
        if (boxTakesPresses)
        {
            parts.header.releasePresetHighlights();
            armPresetBrowserReopenGuard();
        }
        return true;
    };
    parts.callouts.openPresetBrowser (std::move (content), area.translated (0, -calloutLift), pressOnDisplay);
    parts.header.lockPresetHighlights();
    // The box has just been opened in the window and could cover a dialog that is up, so the top
    // overlay is brought back in front. Without an overlay this does nothing.
    parts.modal.bringTopToFront();
}

void PresetFlows::stepPreset (int direction)
{
    if (!presetListValid)
        rebuildPresetList();
    // The start is the active slot's stored path. A failed load leaves that path alone, so the
    // next step in the same direction tries the same preset again.
    const auto target = PresetList::stepFrom (presetList, activePath(), direction);
    if (target.isNotEmpty())
        loadPreset (target);
}

void PresetFlows::loadPreset (const juce::String& identifier)
{
    auto& processor = parts.processor;
    auto& library = processor.getPresetLibrary();
    // savePreset already holds this lock when it calls here. That works because
    // juce::CriticalSection may be entered again by the thread that owns it.
    const juce::ScopedLock hold (processor.stateLock);

    auto id = identifier.trim();
    if (id.isEmpty())
        id = SlotMirror::defaultPath;

    closePresetBrowser();

    auto* bypass = processor.apvts.getParameter ("Bypass");
    // Read before the load, which may overwrite the parameter.
    const auto bypassBefore = bypass != nullptr ? bypass->getValue() : 0.0f;
    // Taken once, so that the path, the baseline and the marks below all go to the same slot.
    const auto slot = parts.slots.activeSlot();
    const auto path = library.resolvePresetFile (id);
    parts.slots.markLocalChange();

    // On failure the method leaves before the paths are stored, so the slot goes on naming the
    // preset it had.
    if (!library.loadPresetFile (path))
    {
        showMessage (loadFailed.title, loadFailed.message);
        return;
    }

    // The window's mirror and the processor each keep the path and must agree. Both get the
    // identifier, not the resolved file, since the list and the display work with identifiers.
    parts.slots.setPresetPath (slot, id);
    processor.setSlotPresetPath (slot, id);

    // A preset never switches the plug-in in or out of bypass.
    if (bypass != nullptr)
    {
        // The value is snapped to fully on or off and sent only if it differs, so the host hears
        // of no change that did not happen. Bypass on before and 0 in the preset sends 1.
        const auto target = bypassBefore > 0.5f ? 1.0f : 0.0f;
        if (bypass->getValue() != target)
            bypass->setValueNotifyingHost (target);
    }

    parts.overlays.flashPresetDisplay (parts.header.presetDisplay);
    parts.header.releasePresetHighlights();

    // The order matters: the baseline is captured once bypass is back in place, the marks are
    // copied from the processor after that, and the display is refreshed last, from the finished
    // state.
    processor.captureSlotBaseline (slot);
    parts.slots.copyMarksFromProcessor (slot);
    if (parts.requestPresetDisplayRefresh)
        parts.requestPresetDisplayRefresh();
    if (parts.updatePresetDisplay)
        parts.updatePresetDisplay();
}

void PresetFlows::showSavePresetDialog()
{
    if (!presetListValid)
        rebuildPresetList();

    // The dialog suggests the active preset's own name, so "User/Deep Kick" offers "Deep Kick". An
    // empty path or the default preset offers "My Preset".
    juce::String name = "My Preset";
    const auto path = activePath().trim();
    if (path.isNotEmpty() && !path.equalsIgnoreCase (SlotMirror::defaultPath))
        if (const auto own = PresetList::nameOf (path).trim(); own.isNotEmpty())
            name = own;

    const auto flag = alive;
    KorDialog::showPresetName (&parts.window, "Save Preset", "Enter a name for the new preset", name,
                               [this, flag] (int result, const juce::String& text)
                               {
                                   if (*flag)
                                       onSavePresetName (result, text);
                               });
}

void PresetFlows::onSavePresetName (int result, const juce::String& text)
{
    // Only 1 means that the user confirmed; any other result ends the flow without saving.
    if (result != 1)
    {
        repaintWindow();
        return;
    }

    // The name is cleaned before the file is looked up, and the same cleaned name goes to the
    // question and to savePreset, so all three speak of one preset.
    const auto name = korvel::state::sanitiseUserPresetName (text);
    if (name.isEmpty())
    {
        showMessage (invalidName.title, invalidName.message);
        repaintWindow();
        return;
    }

    // Only the user folder is checked: a name that a factory preset also has raises no question.
    const auto target = parts.processor.getPresetLibrary().getUserFolder().getChildFile (name + ".kor");
    if (target.existsAsFile())
    {
        const auto flag = alive;
        KorDialog::showConfirm (&parts.window, "Overwrite Preset", "\"" + name + "\" already exists. Overwrite it?",
                                "OVERWRITE", "CANCEL",
                                [this, flag, name] (int answer)
                                {
                                    if (!*flag)
                                        return;
                                    if (answer == 1)
                                        savePreset (name);
                                    repaintWindow();
                                });
        return;
    }

    savePreset (name);
    repaintWindow();
}

// Asks nothing about an existing file; onSavePresetName has done so by now. The lock spans the
// save and the load after it, so no other thread that takes it can change the state in between.
void PresetFlows::savePreset (const juce::String& cleanedName)
{
    auto& processor = parts.processor;
    const juce::ScopedLock hold (processor.stateLock);

    juce::String newId;
    const auto result = processor.getPresetLibrary().saveUserPreset (cleanedName, newId);
    if (!result.succeeded())
    {
        const auto failure = saveFailureFor (result.code);
        showMessage (failure.title, failure.message);
        return;
    }

    // The list must be rebuilt first, or findEntry could not find the new preset and would fall
    // back to the cleaned name.
    rebuildPresetList();
    loadPreset (PresetList::findEntry (presetList, newId, cleanedName));
}

void PresetFlows::confirmDeletePreset()
{
    if (!presetListValid)
        rebuildPresetList();

    const auto path = activePath();
    if (path.isEmpty())
    {
        showMessage (noPreset.title, noPreset.message);
        return;
    }

    // A path that is not in the list passes this test and gets the question; deletePreset then
    // checks the file's real folder before it removes anything.
    const auto listed
        = std::find_if (presetList.begin(), presetList.end(), [&] (const auto& e) { return e.id == path; });
    if (listed != presetList.end() && PresetList::isFactoryPresetPath (listed->id))
    {
        showMessage (factoryPreset.title, factoryPreset.message);
        return;
    }

    // The answer deletes the preset the question named, even if the active slot has moved on meanwhile
    // (a shortcut, an A/B switch or a restored host state while the question is shown).
    const auto flag = alive;
    KorDialog::showConfirm (&parts.window, "Delete Preset",
                            "Are you sure you want to permanently delete\n\"" + PresetList::nameOf (path) + "\"?",
                            "Delete", "Cancel",
                            [this, flag, path] (int answer)
                            {
                                if (*flag)
                                    deletePreset (answer, path);
                            });
}

void PresetFlows::deletePreset (int result, const juce::String& askedPath)
{
    if (result != 1)
    {
        repaintWindow();
        return;
    }

    auto& library = parts.processor.getPresetLibrary();
    const auto resolved = library.resolvePresetFile (askedPath);
    const juce::File file (resolved.isNotEmpty() ? juce::File (resolved) : juce::File());

    // A file that has already disappeared counts as deleted: no error is shown, and the list is
    // still rebuilt.
    const auto gone = resolved.isEmpty() || !file.existsAsFile();

    // Only a slot that still names the deleted preset moves to the default one; a slot the user switched to
    // while the question was up keeps its live settings.
    const auto path = activePath();
    // Comparing the resolved files catches two identifiers for one file. This is skipped when the
    // file is gone, because two identifiers that resolve to nothing would compare equal. It is
    // worked out before the deletion, while the file still exists.
    const auto activeNamesIt = path == askedPath || (!gone && library.resolvePresetFile (path) == resolved);

    // The second test matters if the factory folder lies inside the user folder, as isAChildOf
    // also accepts files in deeper folders.
    const auto deletable
        = !gone && file.isAChildOf (library.getUserFolder()) && !file.isAChildOf (library.getFactoryFolder());
    // The file is deleted inside this condition, and only if it is deletable. The message thus
    // covers both a file outside the user folder and a deletion that failed.
    if (!gone && !(deletable && file.deleteFile()))
    {
        showMessage (deleteFailed.title, deleteFailed.message);
        return;
    }

    rebuildPresetList();
    if (activeNamesIt)
        loadPreset (SlotMirror::defaultPath);
    repaintWindow();
}

#pragma once

#include "toolkit/dialogs/ModalMessageLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

// One row of the preset browser as the window hands it in.
struct PresetCalloutEntry
{
    static constexpr int folder = 0;
    static constexpr int preset = 1;
    static constexpr int separator = 2;
    static constexpr int saveAction = 3;
    static constexpr int deleteAction = 4;

    int kind = preset;
    juce::String key;   // folders: the folder's key; presets: the identifier handed to the load callback
    juce::String label; // the text drawn
    bool isCurrent = false;

    // The key a folder's open or closed state is kept under.
    const juce::String& expansionKey() const { return key.isNotEmpty() ? key : label; }
};

namespace KorDialog
{
// A list box that lights up the row under the mouse. It listens to its own rows for mouse moves, since they
// cover the whole list. Message thread only.
class HoverListBox : public juce::ListBox
{
public:
    HoverListBox (const juce::String& name, juce::ListBoxModel* listModel);
    ~HoverListBox() override;

    int getHoverRow() const noexcept { return hoverRow; }

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override { mouseMove (event); }
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void resized() override;

private:
    bool listeningToContent = false;
    int hoverRow = -1;
};

// The list that drops down from the preset display: folder rows that open and close, preset rows with a check
// mark on the current preset, a separator and the save and delete actions. Folders stay open or closed from
// one opening to the next through the window's map. Message thread only; the window deletes it with its
// callout.
class PresetCalloutContent : public juce::Component, public juce::ListBoxModel
{
public:
    static constexpr int rowHeight = 28;
    static constexpr int maxRowsShown = 12;
    static constexpr int padding = 4;

    PresetCalloutContent (std::vector<PresetCalloutEntry> handedIn, std::function<void (const juce::String&)> onLoad,
                          std::function<void()> onSave, std::function<void()> onDelete, bool canDelete,
                          std::map<juce::String, bool>* folderExpansion, std::function<void()> onDismiss);
    ~PresetCalloutContent() override;

    int getNumRows() override { return (int) rows.size(); }
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    bool isFolderExpanded (const PresetCalloutEntry& entry) const;
    void toggleFolder (const PresetCalloutEntry& entry);
    void rebuildRows (const juce::String& folderToKeepInView);
    void updateCalloutHeight();
    void scrollToRow (int row);
    void requestDismiss();

    const std::vector<PresetCalloutEntry>& getShownRows() const noexcept { return rows; }
    HoverListBox& getList() noexcept { return list; }
    korvel::ui::ModalMessageLabel& getNotice() noexcept { return notice; }

    // The height the content takes for a number of shown rows: twelve at most before the list scrolls.
    static int heightForRows (int shownRows);

private:
    std::map<juce::String, bool>& expansion() { return folderMap != nullptr ? *folderMap : ownFolderMap; }
    const std::map<juce::String, bool>& expansion() const { return folderMap != nullptr ? *folderMap : ownFolderMap; }
    int firstCurrentRow() const;
    void selectCurrentRow();

    korvel::ui::ModalMessageLabel notice;
    std::vector<PresetCalloutEntry> rows;
    std::vector<PresetCalloutEntry> entries;
    std::map<juce::String, bool>* folderMap;
    std::map<juce::String, bool> ownFolderMap;
    std::function<void()> dismissCallback;
    std::function<void (const juce::String&)> loadCallback;
    std::function<void()> saveCallback, deleteCallback;
    bool deleteEnabled;
    bool scrollPending = false;
    bool folderClickedLast = false; // the last click opened or closed a folder
    HoverListBox list;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetCalloutContent)
};
} // namespace KorDialog

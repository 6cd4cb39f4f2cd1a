#pragma once

#include "window/PresetList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

class MURLAPAudioProcessor;
class SlotMirror;
class HeaderBar;
class Callouts;
class WindowOverlays;
class OverlayStack;

// The preset bar's flows: the browser under the bar with its 220 ms re-open guard, stepping with "<" and ">",
// loading into the active A/B slot, saving the current state as a user preset and deleting the active slot's
// user preset. Every failure ends in an in-window dialog. Message thread only.
class PresetFlows
{
public:
    struct Parts
    {
        MURLAPAudioProcessor& processor;
        SlotMirror& slots;
        HeaderBar& header;
        Callouts& callouts;
        WindowOverlays& overlays;
        OverlayStack& modal;
        juce::Component& window;   // the dialogs' and the browser's parent
        const bool& windowClosing; // set once the window has begun to close
        std::function<void()> updatePresetDisplay;
        std::function<void()> requestPresetDisplayRefresh; // through the window's poller
    };

    explicit PresetFlows (Parts parts);
    ~PresetFlows();

    // highlightDisplay false leaves the display lit after opening, as the P key does.
    void togglePresetBrowser (bool highlightDisplay = true);
    void showPresetBrowser();
    void closePresetBrowser();
    bool isPresetBrowserReopenBlocked() const;
    void armPresetBrowserReopenGuard();

    void rebuildPresetList();
    void stepPreset (int direction);

    void loadPreset (const juce::String& identifier);
    void showSavePresetDialog();
    void onSavePresetName (int result, const juce::String& text);
    void savePreset (const juce::String& cleanedName);
    void confirmDeletePreset();
    void deletePreset (int result, const juce::String& askedPath);

private:
    void showMessage (const juce::String& title, const juce::String& message);
    void repaintWindow();
    juce::String activePath() const;

    Parts parts;
    std::vector<PresetListEntry> presetList;
    bool presetListValid = false;
    std::map<juce::String, bool> presetFolderExpanded;
    juce::uint32 presetBrowserReopenAt = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};

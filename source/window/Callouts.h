#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// The two callout boxes the window opens under its header: the preset browser and the A/B state menu. At most
// one of each is open. The window owns every box together with its content, so that closing the window
// deletes them at once: nothing a box holds (the browser's folder map, the window's callout look-and-feel)
// can be reached after the window has gone. A box that the user dismisses by clicking elsewhere is hidden by
// the framework and deleted here on a later turn of the message loop. Message thread only.
class Callouts : private juce::ComponentListener
{
public:
    // whenClosed runs (posted, only while the window lives) each time no tracked box is showing any more.
    Callouts (juce::Component& window, juce::LookAndFeel& calloutLook, std::function<void()> whenClosed);
    ~Callouts() override;

    // Opens a box as a child of the window, pointing at the area (window coordinates), modal, no arrow.
    // takesPress, when given, is asked about every input the open box blocks from the rest of the window, and told
    // whether the box is old enough to take presses (the framework's box ignores them for its first 200 ms): true
    // means a press of the window's own, which goes no further; an old enough box then closes on the next turn of
    // the message loop, and the window deals with the press as its own.
    juce::CallOutBox& openPresetBrowser (std::unique_ptr<juce::Component> content, juce::Rectangle<int> area,
                                         std::function<bool (bool boxTakesPresses)> takesPress = {});
    juce::CallOutBox& openStateMenu (std::unique_ptr<juce::Component> content, juce::Rectangle<int> area);

    juce::CallOutBox* presetBrowser() const { return presetCallout.getComponent(); }
    juce::CallOutBox* stateMenu() const { return stateMenuCallout.getComponent(); }
    bool isPresetBrowserOpen() const { return presetCallout != nullptr; }

    // Closes the browser at once.
    void closePresetBrowser();

    // Fades the state menu out over 250 ms, then deletes it; with immediately, deletes it now.
    void closeStateMenu (bool immediately);

    // For a closing window: every box goes now, fading or not.
    void deleteAll();

private:
    struct OwnedBox
    {
        std::unique_ptr<juce::Component> content;
        std::unique_ptr<juce::CallOutBox> box;
    };

    juce::CallOutBox& open (OwnedBox& slot, std::unique_ptr<juce::Component> content, juce::Rectangle<int> area,
                            std::function<bool (bool)> takesPress);
    void retire (OwnedBox& slot);
    void deleteRetiredLater();
    void deleteHiddenLater();

    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;

    juce::Component& window;
    juce::LookAndFeel& look;
    std::function<void()> onAllClosed;

    OwnedBox preset, menu;
    std::vector<OwnedBox> retired; // closed boxes waiting for their fade or for a later turn of the loop
    juce::Component::SafePointer<juce::CallOutBox> presetCallout, stateMenuCallout;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};

#pragma once

#include "processing/realtime/MessageThreadPoller.h"
#include "toolkit/automation/KorAaxAutomation.h"
#include "toolkit/controls/FrontUnderThePointer.h"
#include "toolkit/controls/ModalInItsWindow.h"
#include "toolkit/dialogs/OverlayHost.h"
#include "toolkit/look/LookAndFeels.h"
#include "toolkit/look/UtilityLooks.h"
#include "window/AdvancedPanel.h"
#include "window/Callouts.h"
#include "window/HeaderBar.h"
#include "window/MainControls.h"
#include "window/OverlayStack.h"
#include "window/PresetFlows.h"
#include "window/SidePanels.h"
#include "window/SlotMirror.h"
#include "window/StateMenu.h"
#include "window/WindowOverlays.h"

#include <atomic>
#include <memory>

class MURLAPAudioProcessor;

// The plug-in window, 880 by 416 pixels. It composes the header and preset bar, the main controls, the three
// side panels, the overlays, the callouts and the shortcuts, and routes clicks, commands, parameter changes and
// the processor's change messages to them. It runs on the message thread, except parameterChanged, which the
// host or the audio thread may call and which only stores flags for the window's 16 ms poller.
class MURLAPAudioProcessorEditor final : public korAaxAutomation::Editor,
                                         public korvel::ui::OverlayHost,
                                         private juce::Button::Listener,
                                         private juce::ChangeListener,
                                         private juce::AudioProcessorValueTreeState::Listener,
                                         private juce::Timer
{
public:
    explicit MURLAPAudioProcessorEditor (MURLAPAudioProcessor& processor);
    ~MURLAPAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void handleCommandMessage (int commandId) override;
    void focusOfChildComponentChanged (FocusChangeType) override;

    void pushOverlay (juce::Component& overlay) override;
    void removeOverlay (juce::Component& overlay) override;
    bool hasOverlay() const { return overlays.hasOverlay(); }
    juce::Component* getTopOverlay() const { return overlays.getTop(); }

    // The window's pieces, for the tests that drive it as a user would.
    MainControls& getMainControls() { return main; }
    HeaderBar& getHeader() { return header; }
    SidePanels& getSidePanels() { return panels; }
    AdvancedPanel& getAdvancedPanel() { return advanced; }
    WindowOverlays& getWindowOverlays() { return windowOverlays; }
    Callouts& getCallouts() { return callouts; }
    PresetFlows& getPresetFlows() { return presets; }
    SlotActions& getSlotActions() { return slotActions; }
    SlotMirror& getSlotMirror() { return slots; }

    // Runs one tick of the window's poller now, as its 16 ms timer would.
    void pollNow() { uiPoller.poll(); }

    void showStateMenu (int slot);
    void restackPanels();

private:
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void parameterChanged (const juce::String& parameterId, float newValue) override;
    void timerCallback() override;
    void handleAsyncUpdate();

    void switchToSlot (int slot);
    void toggleAdvancedPanel();
    void toggleBypass();
    void copyActiveSlotToOther();
    void flashSlotButton (int slot);
    void updatePresetDisplay();
    void requestPresetDisplayRefresh();

    korvel::rt::MessageThreadPoller uiPoller;
    MURLAPAudioProcessor& processor;
    SlotMirror slots;

    std::atomic<bool> presetDisplayDirty { false }, bypassChanged { false }, mixingChanged { false },
        modeChanged { false }, thresholdChanged { false }, bypassState { false };

    PlumoLookAndFeel windowLookAndFeel;
    TransparentCalloutLaf_Global calloutLookAndFeel;
    juce::Image backgroundImage;
    OverlayStack overlays { *this };

    MainControls main;
    AdvancedPanel advanced;
    SidePanels panels;
    HeaderBar header;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;
    WindowOverlays windowOverlays { *this, overlays };
    bool bypassShown = false;

    Callouts callouts;
    SlotActions slotActions;
    bool windowClosing = false;
    PresetFlows presets;
    std::unique_ptr<juce::KeyListener> keyListener;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    KorUI::ModalInOtherWindowsCloser otherWindowsModal { *this };
    KorUI::FrontUnderThePointer frontUnderThePointer { *this };
    std::shared_ptr<std::atomic<bool>> aliveFlag = std::make_shared<std::atomic<bool>> (true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MURLAPAudioProcessorEditor)
};

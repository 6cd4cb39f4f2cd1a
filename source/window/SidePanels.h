#pragma once

#include "toolkit/controls/BarButton.h"
#include "toolkit/controls/InfoPanel.h"
#include "toolkit/controls/InteractiveSlider.h"
#include "toolkit/controls/KorvelPanelToggleHitboxButton.h"
#include "toolkit/look/UtilityLooks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

class MURLAPAudioProcessor;

// The menu panel behind the header's hit box (MANUAL, WEBSITE, SHORTCUTS) with the invisible overlay that
// closes it on a click anywhere else, and the sidechain panel behind "+" (the engine button and the
// sidechain filter knobs). Both fade in and out over 250 ms. Message thread only.
class SidePanels
{
public:
    explicit SidePanels (MURLAPAudioProcessor& processor);
    ~SidePanels();

    // Adds the panels hidden, in their stacking order with the advanced panel between them, then the hit box.
    void addPanelsTo (juce::Component& window, juce::Component& advancedPanel, juce::Button::Listener& listener);
    void place (juce::Rectangle<int> windowBounds);
    void detach (juce::Button::Listener& listener);

    void toggleMenuPanel();
    void dismissMenuPanel();

    // Shows or hides the sidechain panel after "+" changed its toggle state.
    void toggleSidechainPanel (juce::Button& plusButton);

    void updateMixingButton();
    void updateShortcutsButton();

    // Jumps every fade to its end, for a closing window.
    void cancelAnimations();

    std::function<void()> onMenuToggled; // lets the window restack after the menu opened or closed

    InfoPanel menuPanel, sidechainPanel;
    KorvelPanelToggleHitboxButton menuHitbox { "KorvelPanelToggleHitbox" };
    juce::TextButton menuDismissOverlay { "KorvelPanelDismissOverlay" };
    BarButton manualButton, websiteButton, shortcutsButton, mixingButton;
    InteractiveSlider scHpfKnob, scTransientKnob, scLpfKnob;
    std::array<juce::Label, 3> sidechainCaptionLabels; // "hpf", "td", "lpf"
    juce::Label versionLabel;

private:
    void fadeOut (juce::Component& panel);

    MURLAPAudioProcessor& processor;
    std::unique_ptr<KorvelHitboxLNF> hitboxLookAndFeel;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 3> knobAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> mixingAttachment;
    juce::ComponentAnimator animator;
};

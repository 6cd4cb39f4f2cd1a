/*
 * Builds, lays out and fades the window's two pop-up panels with their buttons and knobs.
 * addPanelsTo makes the click callbacks, listeners and parameter attachments, place gives the
 * parts their bounds, and detach undoes those links. Opening goes through toggleMenuPanel or
 * toggleSidechainPanel, which raise a panel and fade it in; closing goes through fadeOut, which
 * hides the panel at once and lets a picture of it fade. A panel's visible flag is therefore its
 * open or closed state, even while a fade still runs.
 */
#include "window/SidePanels.h"

#include "processing/MURLAPAudioProcessor.h"
#include "toolkit/automation/KorAaxAutomation.h"
#include "toolkit/look/EmbeddedFonts.h"
#include "toolkit/look/Palette.h"
#include "window/ControlRecipes.h"
#include "window/EditorLayout.h"

namespace
{
constexpr int fadeMs = 250;
constexpr float menuFontHeight = 15.0f;
constexpr float captionFontHeight = 16.0f;

juce::Font menuFont() { return EmbeddedFonts::mediumFontNoFallback (menuFontHeight); }

// The button stays clickable although it draws nothing. Its text has to be cleared because a
// juce::TextButton shows its name until it is given another text.
void makeTransparent (juce::Button& button)
{
    button.setButtonText ({});
    for (auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                     juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        button.setColour (id, KorColours::transparent);
    button.setWantsKeyboardFocus (false);
}

void styleFlat (BarButton& button)
{
    button.hideOutline();
    button.setFlatStyle();
    button.setCornerRadius (12.0f);
    button.setRoundedCorners (true, true, true, true);
}
} // namespace

SidePanels::SidePanels (MURLAPAudioProcessor& processorToShow)
    : manualButton ("MANUAL", menuFont())
    , websiteButton ("WEBSITE", menuFont())
    , shortcutsButton ("SHORTCUTS", menuFont())
    , mixingButton ("FILTER", menuFont())
    , processor (processorToShow)
{
}

// The looks are unhooked by hand because hitboxLookAndFeel is declared after menuHitbox and so is
// destroyed before it; the button would otherwise still point at a deleted look.
SidePanels::~SidePanels()
{
    animator.cancelAllAnimations (true);
    menuDismissOverlay.setLookAndFeel (nullptr);
    menuHitbox.setLookAndFeel (nullptr);
}

// Children added later lie in front, so the order from back to front is sidechain panel, advanced
// panel, menu panel, dismiss overlay, hit box. toggleMenuPanel changes that order when it opens
// the menu.
void SidePanels::addPanelsTo (juce::Component& window, juce::Component& advancedPanel, juce::Button::Listener& listener)
{
    using namespace ControlRecipes;
    auto& state = processor.apvts;

    for (auto* panel : { static_cast<juce::Component*> (&sidechainPanel), &advancedPanel,
                         static_cast<juce::Component*> (&menuPanel) })
    {
        window.addChildComponent (panel);
        panel->setOpaque (false);
    }

    window.addChildComponent (menuDismissOverlay);
    makeTransparent (menuDismissOverlay);
    menuDismissOverlay.setInterceptsMouseClicks (true, false);
    menuDismissOverlay.setLookAndFeel (&transparentButtonLookAndFeel());
    menuDismissOverlay.onClick = [this] { dismissMenuPanel(); };

    window.addAndMakeVisible (menuHitbox);
    makeTransparent (menuHitbox);
    hitboxLookAndFeel = KorvelHitboxLNF::create();
    menuHitbox.setLookAndFeel (hitboxLookAndFeel.get());
    menuHitbox.onClick = [this] { toggleMenuPanel(); };

    mixingButton.setButtonText ("MIXING");
    sidechainPanel.addAndMakeVisible (mixingButton);
    mixingButton.addListener (&listener);
    // A click has to flip the toggle state itself, because that state is what the attachment
    // carries to the "Mixing" parameter.
    mixingButton.setClickingTogglesState (true);
    mixingAttachment = korAaxAutomation::attachButton (state, "Mixing", mixingButton);

    struct KnobSetUp
    {
        InteractiveSlider& knob;
        bool percent;
        const char* parameter;
    };
    // Only the transient knob reads as a percentage. Each row takes the next entry of
    // knobAttachments, which has room for three, so a fourth row needs a larger array in the
    // header too.
    const KnobSetUp table[] = { { scHpfKnob, false, "ScHpfFreq" },
                                { scTransientKnob, true, "ScTransientDesigner" },
                                { scLpfKnob, false, "ScLpfFreq" } };
    size_t index = 0;
    for (const auto& row : table)
    {
        setUpMainKnob (row.knob, sidechainPanel, "white", 14.0f);
        if (row.percent)
            applyPercentReadout (row.knob);
        else
            applyIntegerReadout (row.knob);
        useBlackValueText (row.knob);
        knobAttachments[index++] = korAaxAutomation::attachSlider (state, row.parameter, row.knob);
    }

    // The captions follow the order of the knob table above, and place relies on the same order.
    // The loop counts the labels, so each label needs a caption here.
    const char* captions[] = { "hpf", "td", "lpf" };
    for (size_t i = 0; i < sidechainCaptionLabels.size(); ++i)
    {
        auto& label = sidechainCaptionLabels[i];
        sidechainPanel.addAndMakeVisible (label);
        label.setText (captions[i], juce::dontSendNotification);
        label.setFont (EmbeddedFonts::mediumFontNoFallback (captionFontHeight));
        label.setColour (juce::Label::textColourId, KorColours::detectorLine);
        label.setJustificationType (juce::Justification::centred);
    }

    const std::pair<BarButton*, const char*> menuButtons[]
        = { { &manualButton, "manual" }, { &websiteButton, "website" }, { &shortcutsButton, "shortcut" } };
    for (const auto& [button, role] : menuButtons)
    {
        menuPanel.addAndMakeVisible (*button);
        button->addListener (&listener);
        button->hideOutline();
        button->setLightText (false);
        button->getProperties().set ("role", role);
    }

    sidechainPanel.addAndMakeVisible (versionLabel);
    // The compiler joins the two literals, so JucePlugin_VersionString must be a string literal:
    // "1.2.3" would give "MURL v1.2.3".
    versionLabel.setText ("MURL v" JucePlugin_VersionString, juce::dontSendNotification);
    versionLabel.setFont (EmbeddedFonts::boldFontNoFallback (captionFontHeight));
    versionLabel.setColour (juce::Label::textColourId, KorColours::accent);
    versionLabel.setJustificationType (juce::Justification::centred);
    versionLabel.setInterceptsMouseClicks (false, false);

    for (auto* b : { &mixingButton, &manualButton, &websiteButton, &shortcutsButton })
        styleFlat (*b);
    // These three start in the off colours. The mixing button is left out because
    // updateMixingButton sets its text and colours from the parameter.
    for (auto* b : { &manualButton, &websiteButton, &shortcutsButton })
        applyToggleColours (*b, false);
}

// Only the overlay follows windowBounds; the other bounds come from EditorLayout. Bounds of parts
// inside a panel count from that panel's corner, not from the window's.
void SidePanels::place (juce::Rectangle<int> windowBounds)
{
    namespace L = EditorLayout;
    menuHitbox.setBounds (L::menuHitbox.toRectangle());
    menuDismissOverlay.setBounds (windowBounds);
    menuPanel.setBounds (L::menuPanel.toRectangle());
    manualButton.setBounds (L::manualButton.toRectangle());
    websiteButton.setBounds (L::websiteButton.toRectangle());
    shortcutsButton.setBounds (L::shortcutsButton.toRectangle());

    sidechainPanel.setBounds (L::sidechainPanel.toRectangle());
    mixingButton.setBounds (L::mixingButton.toRectangle());
    scLpfKnob.setBounds (L::scLpfKnob.toRectangle());
    scTransientKnob.setBounds (L::scTransientKnob.toRectangle());
    scHpfKnob.setBounds (L::scHpfKnob.toRectangle());
    sidechainCaptionLabels[2].setBounds (L::captionUnder (L::scLpfKnob).toRectangle());
    sidechainCaptionLabels[1].setBounds (L::captionUnder (L::scTransientKnob).toRectangle());
    sidechainCaptionLabels[0].setBounds (L::captionUnder (L::scHpfKnob).toRectangle());
    versionLabel.setBounds (L::versionLabel.toRectangle());
}

// After this, clicks no longer reach the listener or this object's callbacks, and parameter
// changes no longer move the knobs or the mixing button. The components themselves stay in the
// window.
void SidePanels::detach (juce::Button::Listener& listener)
{
    menuDismissOverlay.onClick = nullptr;
    menuHitbox.onClick = nullptr;
    for (auto* b : { &manualButton, &websiteButton, &shortcutsButton, &mixingButton })
        b->removeListener (&listener);
    for (auto& a : knobAttachments)
        a.reset();
    mixingAttachment.reset();
    for (auto* k : { &scHpfKnob, &scTransientKnob, &scLpfKnob })
        k->dismissInlineEditor();
}

// The argument true makes the animator fade a snapshot of the panel in place of the panel itself.
// That is why the panel can be hidden straight away, so it takes no more clicks during the fade. A
// panel that is not on screen is hidden without one.
void SidePanels::fadeOut (juce::Component& panel)
{
    if (panel.isShowing())
        animator.animateComponent (&panel, panel.getBounds(), 0.0f, fadeMs, true, 1.0, 1.0);
    panel.setVisible (false);
}

// Decides by the visible flag, which fadeOut clears at once, so a second call during the closing
// fade opens the menu again.
void SidePanels::toggleMenuPanel()
{
    if (menuPanel.isVisible())
    {
        menuDismissOverlay.setVisible (false);
        fadeOut (menuPanel);
    }
    else
    {
        // The overlay is stretched over its parent at each opening, as the parent's size may have
        // changed since place ran. Without a parent it keeps its bounds.
        menuDismissOverlay.setBounds (menuDismissOverlay.getParentComponent() != nullptr
                                          ? menuDismissOverlay.getParentComponent()->getLocalBounds()
                                          : menuDismissOverlay.getBounds());
        // The overlay is raised before the menu panel so that the panel ends up in front; the
        // other way round, the overlay would catch the clicks meant for the menu's buttons.
        menuDismissOverlay.toFront (false);
        menuDismissOverlay.setVisible (true);
        menuPanel.toFront (false);
        // The alpha must be 0 here, because juce::ComponentAnimator::fadeIn skips a component that
        // is already visible at full alpha.
        menuPanel.setAlpha (0.0f);
        menuPanel.setVisible (true);
        animator.fadeIn (&menuPanel, fadeMs);
    }
    if (onMenuToggled)
        onMenuToggled();
}

// Only closes, so calling it with the menu already shut does nothing. Unlike toggleMenuPanel, it
// does not call onMenuToggled.
void SidePanels::dismissMenuPanel()
{
    if (!menuPanel.isVisible())
        return;
    menuDismissOverlay.setVisible (false);
    fadeOut (menuPanel);
}

void SidePanels::toggleSidechainPanel (juce::Button& plusButton)
{
    const auto on = plusButton.getToggleState();
    plusButton.setButtonText (on ? "-" : "+");
    if (on)
    {
        sidechainPanel.toFront (false);
        sidechainPanel.setAlpha (0.0f);
        sidechainPanel.setVisible (true);
        animator.fadeIn (&sidechainPanel, fadeMs);
    }
    else
    {
        fadeOut (sidechainPanel);
    }
}

// A value above 0.5 counts as on: 1.0 shows "MIXING" and 0.0 shows "LIVE". getRawParameterValue
// returns null for an unknown ID, which also shows "LIVE".
void SidePanels::updateMixingButton()
{
    const auto* mixing = processor.apvts.getRawParameterValue ("Mixing");
    const auto on = mixing != nullptr && mixing->load() > 0.5f;
    mixingButton.setButtonText (on ? "MIXING" : "LIVE");
    ControlRecipes::applyToggleColours (mixingButton, on);
}

void SidePanels::updateShortcutsButton()
{
    const auto on = processor.areShortcutsEnabled();
    // No notification is sent, so the button's listeners do not take this refresh for a click.
    shortcutsButton.setToggleState (on, juce::dontSendNotification);
    ControlRecipes::applyToggleColours (shortcutsButton, on);
}

void SidePanels::cancelAnimations() { animator.cancelAllAnimations (true); }

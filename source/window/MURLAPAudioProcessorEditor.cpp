/*
 * Ties the window's parts to the processor and to each other. Clicks, key commands and menu
 * actions change the processor or a part directly, on the message thread. Parameter changes may
 * come from another thread, so they only set atomic flags and wake the poller, whose tick runs
 * handleAsyncUpdate and does the drawing work. The slot mirror supplies the preset text, so it is
 * brought up to date before that text is shown. Whatever changes the stacking ends by bringing the
 * top dialog forward again. The destructor stops the poller and sets windowClosing before it takes
 * anything apart.
 */
#include "window/MURLAPAudioProcessorEditor.h"

#include "platform/WebBrowser.h"
#include "processing/MURLAPAudioProcessor.h"
#include "window/EditorLayout.h"
#include "window/Shortcuts.h"
#include "window/StateClipboard.h"

#include <BinaryData.h>

namespace
{
constexpr int readoutIntervalMs = 1000;
constexpr float clickFlashStrength = 0.4f;
constexpr float slotFlashStrength = 0.4f;
constexpr float pasteFlashStrength = 0.35f;
constexpr float resetFlashStrength = 0.3f;
constexpr int stateMenuWidth = 160, stateMenuHeight = 128;
constexpr int calloutLift = 12;
constexpr int stateMenuFadeMs = 250;

// Clamps first, so the answer is 0 or 1 for any input: 0 gives 1, 1 gives 0, and 5 counts as 1 and
// gives 0.
int otherSlot (int slot) { return 1 - juce::jlimit (0, 1, slot); }
} // namespace

MURLAPAudioProcessorEditor::MURLAPAudioProcessorEditor (MURLAPAudioProcessor& processorToShow)
    : korAaxAutomation::Editor (processorToShow)
    , uiPoller ([this] { handleAsyncUpdate(); })
    , processor (processorToShow)
    , slots (processorToShow)
    , main (processorToShow)
    , advanced (processorToShow)
    , panels (processorToShow)
    , callouts (*this, calloutLookAndFeel, [this] { header.releasePresetHighlights(); })
    , slotActions (processorToShow, slots,
                   [this]
                   {
                       // The text waits for the next poller tick, so several slot actions in a row
                       // cost one update of the display.
                       requestPresetDisplayRefresh();
                       repaint();
                   })
    , presets ({ processorToShow, slots, header, callouts, windowOverlays, overlays, *this, windowClosing,
                 [this] { updatePresetDisplay(); }, [this] { requestPresetDisplayRefresh(); } })
{
    setLookAndFeel (&windowLookAndFeel);
    processor.addChangeListener (this);
    backgroundImage = juce::ImageCache::getFromMemory (BinaryData::MURL_BGA_png, BinaryData::MURL_BGA_pngSize);

    main.addTo (*this, *this);
    panels.addPanelsTo (*this, advanced.advancedPanel, *this);
    panels.onMenuToggled = [this] { restackPanels(); };
    advanced.build (*this);
    advanced.onRefreshed = [this] { restackPanels(); };

    header.addTo (*this, *this);
    header.showActiveSlot (processor.isSlotAActive() ? 0 : 1);
    // The loop variable is captured by value, so each button opens the menu of its own slot.
    for (auto slot : { 0, 1 })
        header.slotButton (slot).onRightClick = [this, slot] (const juce::MouseEvent&) { showStateMenu (slot); };
    header.sidechainButton.onClick = [this]
    {
        panels.toggleSidechainPanel (header.sidechainButton);
        overlays.bringTopToFront();
    };

    panels.updateShortcutsButton();
    bypassAttachment = korAaxAutomation::attachButton (processor.apvts, "Bypass", header.bypassButton);
    windowOverlays.addTo (*this);

    for (auto slot : { 0, 1 })
        slots.copyPathFromProcessor (slot);

    // The opening state is shown at once, without a fade. It is also kept in bypassShown, so the
    // first poll starts a fade only if the value has changed since.
    if (auto* bypass = processor.apvts.getParameter ("Bypass"))
    {
        const auto on = bypass->getValue() > 0.5f;
        bypassState.store (on, std::memory_order_relaxed);
        bypassShown = on;
        windowOverlays.showBypassAtOnce (on);
    }

    panels.updateMixingButton();
    advanced.refreshAdvancedPanel();

    // Under a dialog no letter acts on the window behind it.
    keyListener = Shortcuts::createKeyListener (*this, [this]
                                                { return processor.areShortcutsEnabled() && !overlays.hasOverlay(); });
    addKeyListener (keyListener.get());

    // The mirror is filled for both slots before updatePresetDisplay, which takes its text from
    // the mirror.
    for (auto slot : { 0, 1 })
        slots.copyMarksFromProcessor (slot);
    slots.syncSlotFromProcessor (0);
    slots.syncSlotFromProcessor (1);
    updatePresetDisplay();

    // An id the processor has no parameter for is skipped. Listening starts only now, when the
    // mirror and the controls already hold their first values.
    for (const auto& id : SlotMirror::listenedParameterIds())
        if (processor.apvts.getParameter (id) != nullptr)
            processor.apvts.addParameterListener (id, this);

    // Tooltips show inside the window, drawn with the window's look.
    tooltipWindow = std::make_unique<juce::TooltipWindow> (this);

    // Setting the size calls resized(), which places the children, so the parts have to be added
    // and built by this point. The poller and the timer start last, on a complete window.
    setSize (EditorLayout::windowWidth, EditorLayout::windowHeight);
    processor.addWaveformViewer();
    uiPoller.start();
    startTimer (readoutIntervalMs);
}

// Takes the window down in order: first the sources of later calls, then dialogs and animations,
// then listeners and attachments, and last the callouts and the look. Keep new steps in that
// order, so that no callback meets a part that is already gone.
MURLAPAudioProcessorEditor::~MURLAPAudioProcessorEditor()
{
    uiPoller.stop();
    // Teardown can still set off callbacks. The click, command, poll, visibility and state menu
    // handlers check this flag and return.
    windowClosing = true;
    stopTimer();

    overlays.deleteAll();
    // Balances the addWaveformViewer call at the end of the constructor.
    processor.removeWaveformViewer();
    aliveFlag->store (false);

    panels.cancelAnimations();
    // The state menu fades on the desktop's shared animator, not on one of the window's own, so it
    // is ended here, before the callouts are deleted.
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);

    header.slotAButton.onRightClick = nullptr;
    header.slotBButton.onRightClick = nullptr;
    header.sidechainButton.onClick = nullptr;
    header.removeListener (*this);
    main.detach (*this);
    panels.detach (*this);
    advanced.detach (*this);
    bypassAttachment.reset();

    processor.removeChangeListener (this);
    for (const auto& id : SlotMirror::listenedParameterIds())
        processor.apvts.removeParameterListener (id, this);

    // The window keeps only a plain pointer to the key listener, so it is removed before the
    // object is deleted.
    removeKeyListener (keyListener.get());
    keyListener.reset();

    // The callouts go now, with their contents: nothing they hold may reach this window once it has gone.
    presets.closePresetBrowser();
    callouts.deleteAll();
    tooltipWindow.reset();
    // The look is a member and is destroyed before the Component base, which must not still point
    // to it then.
    setLookAndFeel (nullptr);
}

void MURLAPAudioProcessorEditor::paint (juce::Graphics& g)
{
    if (!backgroundImage.isValid() || g.getClipBounds().isEmpty())
        return;
    // The image keeps its proportions and covers the whole window; what sticks out on one axis is
    // cut off.
    g.drawImage (backgroundImage, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);
}

void MURLAPAudioProcessorEditor::resized()
{
    header.place();
    main.place();
    panels.place (getLocalBounds());
    advanced.advancedPanel.setBounds (EditorLayout::advancedPanel.toRectangle());
    advanced.place();
    advanced.updateAdvancedPage();
    windowOverlays.place();
    overlays.bringTopToFront();
}

void MURLAPAudioProcessorEditor::visibilityChanged()
{
    if (windowClosing)
        return;
    // Asks again only while a viewer is registered and the earlier request no longer stands.
    if (processor.getWaveformViewerCount() > 0 && !processor.isWaveformRequested())
        processor.renewWaveformRequest();
}

void MURLAPAudioProcessorEditor::parentHierarchyChanged() { otherWindowsModal.windowMoved(); }

void MURLAPAudioProcessorEditor::focusOfChildComponentChanged (FocusChangeType)
{
    // A dialog's field that loses the focus to the window's container takes it back before a key can reach it.
    overlays.keepFocusInTop (juce::Component::getCurrentlyFocusedComponent());
}

void MURLAPAudioProcessorEditor::pushOverlay (juce::Component& overlay) { overlays.push (overlay); }

void MURLAPAudioProcessorEditor::removeOverlay (juce::Component& overlay)
{
    overlays.remove (overlay);
    restackPanels();
}

// Rebuilds the stacking from the bottom up. Each toFront puts its component above the ones before
// it, so the order is bypass dim, menu hitbox, dismiss layer, menu panel, sidechain panel,
// advanced panel, and then the top dialog. Changing the order of the calls changes what covers
// what. The false argument leaves the keyboard focus where it is.
void MURLAPAudioProcessorEditor::restackPanels()
{
    auto& dim = windowOverlays.bypassOverlay;
    if (dim.isVisible())
        dim.toFront (false);
    panels.menuHitbox.toFront (false);
    for (auto* c : std::initializer_list<juce::Component*> { &panels.menuDismissOverlay, &panels.menuPanel,
                                                             &panels.sidechainPanel, &advanced.advancedPanel })
        if (c->isVisible())
            c->toFront (false);
    // The dismiss layer belongs to the open menu. Left visible without it, the layer would stay
    // above the controls.
    if (!panels.menuPanel.isVisible() && panels.menuDismissOverlay.isVisible())
        panels.menuDismissOverlay.setVisible (false);
    overlays.bringTopToFront();
}

void MURLAPAudioProcessorEditor::handleCommandMessage (int commandId)
{
    if (windowClosing)
        return;

    switch (static_cast<WindowCommand> (commandId))
    {
        case WindowCommand::toggleSidechainPanel:
        {
            auto& plus = header.sidechainButton;
            // The click notification flashes the button and runs its panel action.
            plus.setToggleState (!plus.getToggleState(), juce::sendNotificationSync);
            // The notification is synchronous, so the button's action has already run and the text
            // follows the state it left.
            plus.setButtonText (plus.getToggleState() ? "-" : "+");
            break;
        }
        case WindowCommand::switchSlot:
            switchToSlot (otherSlot (slots.activeSlot()));
            break;
        case WindowCommand::toggleBypass:
            toggleBypass();
            break;
        case WindowCommand::copySlotToOther:
            copyActiveSlotToOther();
            break;
        case WindowCommand::toggleAdvancedPanel:
            toggleAdvancedPanel();
            break;
        case WindowCommand::togglePresetBrowser:
            presets.togglePresetBrowser (false);
            break;
        case WindowCommand::nextPreset:
            // Goes through the click handler, so the key flashes the arrow and steps the preset
            // just as the mouse does.
            buttonClicked (&header.nextPresetButton);
            break;
        case WindowCommand::previousPreset:
            buttonClicked (&header.prevPresetButton);
            break;
        default:
            break;
    }
}

void MURLAPAudioProcessorEditor::switchToSlot (int slot)
{
    // The mark is set before the processor switches, so it already stands when the changes of the
    // switch come in.
    slots.markLocalChange();
    if (slot == 0)
        processor.activateSlotA();
    else
        processor.activateSlotB();
    // Asks the mirror for the slot instead of using the argument, so the button, the synced slot
    // and the text all agree.
    header.showActiveSlot (slots.activeSlot());
    slots.syncSlotFromProcessor (slots.activeSlot());
    updatePresetDisplay();
}

void MURLAPAudioProcessorEditor::toggleBypass()
{
    if (auto* bypass = processor.apvts.getParameter ("Bypass"))
    {
        // The begin and end calls let the host take the change as one user edit. Nothing is drawn
        // here: the overlay follows through parameterChanged and the next poll.
        bypass->beginChangeGesture();
        bypass->setValueNotifyingHost (bypass->getValue() < 0.5f ? 1.0f : 0.0f);
        bypass->endChangeGesture();
    }
}

void MURLAPAudioProcessorEditor::copyActiveSlotToOther()
{
    // With B active, from is 1 and to is 0. The active slot stays as it is; only the other one is
    // written and refreshed.
    const auto from = slots.activeSlot();
    const auto to = otherSlot (from);
    try
    {
        if (processor.copySlot (from, to))
            slotActions.refreshSlot (to);
    }
    catch (...)
    {
        // A failed copy leaves both slots as they were; the flash below still answers the key.
    }
    flashSlotButton (to);
}

void MURLAPAudioProcessorEditor::toggleAdvancedPanel()
{
    auto& panel = advanced.advancedPanel;
    const auto show = !panel.isVisible();
    panel.setVisible (show);
    if (show)
    {
        advanced.refreshAdvancedPanel();
        panel.toFront (false);
    }
    restackPanels();
    repaint();
}

void MURLAPAudioProcessorEditor::flashSlotButton (int slot)
{
    // A number above 1 stands for the slot that is not active: with A active, 2 flashes B. Lower
    // numbers are clamped, so -1 flashes A.
    const auto target = slot > 1 ? otherSlot (slots.activeSlot()) : juce::jlimit (0, 1, slot);
    windowOverlays.flashButton (header.slotButton (target), slotFlashStrength, 2);
}

void MURLAPAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (windowClosing || button == nullptr)
        return;

    // The flash is for bar buttons only, and the preset display is left out. It starts before the
    // action, whichever branch below is taken.
    if (auto* bar = dynamic_cast<BarButton*> (button); bar != nullptr && bar != &header.presetDisplay)
        windowOverlays.flashButton (*bar, clickFlashStrength);

    // The order of the tests is the routing: header, side panels, then the mode buttons, for which
    // modeOf gives 0 or more. Whatever nobody claims goes to the advanced panel.
    if (button == &header.slotAButton)
        switchToSlot (0);
    else if (button == &header.slotBButton)
        switchToSlot (1);
    else if (button == &header.prevPresetButton)
        presets.stepPreset (-1);
    else if (button == &header.nextPresetButton)
        presets.stepPreset (+1);
    else if (button == &header.presetDisplay)
        presets.togglePresetBrowser();
    else if (button == &panels.manualButton)
        korvel::platform::openInBrowser (juce::URL (MURL_MANUAL_URL));
    else if (button == &panels.websiteButton)
        korvel::platform::openInBrowser (juce::URL (MURL_HOME_URL));
    else if (button == &panels.shortcutsButton)
    {
        processor.setShortcutsEnabled (!processor.areShortcutsEnabled());
        panels.updateShortcutsButton();
    }
    else if (const auto mode = main.modeOf (*button); mode >= 0)
        main.setMode (mode);
    else
        advanced.buttonClicked (*button);
}

void MURLAPAudioProcessorEditor::parameterChanged (const juce::String& parameterId, float newValue)
{
    if (parameterId == "Bypass")
    {
        // The value is written before its flag. The poller reads them the other way round, so once
        // it sees the flag it gets this value or a newer one.
        bypassState.store (newValue > 0.5f, std::memory_order_relaxed);
        bypassChanged.store (true);
        uiPoller.request();
    }
    else if (parameterId == "Mixing")
    {
        mixingChanged.store (true);
        uiPoller.request();
    }
    else if (parameterId == "Mode")
    {
        modeChanged.store (true);
        uiPoller.request();
    }
    else if (parameterId == "Threshold")
    {
        thresholdChanged.store (true);
        uiPoller.request();
    }

    // Stands outside the chain, so the mirror also hears of the four parameters named above.
    if (slots.parameterChanged (parameterId))
        requestPresetDisplayRefresh();
}

void MURLAPAudioProcessorEditor::requestPresetDisplayRefresh()
{
    // The flag is set before the request, so the tick that answers it finds the flag.
    presetDisplayDirty.store (true);
    uiPoller.request();
}

void MURLAPAudioProcessorEditor::handleAsyncUpdate()
{
    if (windowClosing)
        return;

    // Each exchange clears its flag before the work is done. A change that arrives during the work
    // sets the flag again and is handled by a later tick, and many changes between two ticks cost
    // one update.
    if (bypassChanged.exchange (false))
    {
        const auto bypassed = bypassState.load (std::memory_order_relaxed);
        // If bypass goes on and off again between two ticks, the value equals what is shown and no
        // fade starts.
        if (bypassed != bypassShown)
        {
            bypassShown = bypassed;
            windowOverlays.fadeBypass (bypassed);
            restackPanels();
        }
    }
    if (mixingChanged.exchange (false))
        panels.updateMixingButton();
    if (modeChanged.exchange (false))
        main.updateModeButtons();
    if (thresholdChanged.exchange (false))
        main.repaintThreshold();
    if (presetDisplayDirty.exchange (false))
        updatePresetDisplay();
}

void MURLAPAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &processor)
        return;

    // The message does not say what changed, so both slots are copied and every view that depends
    // on them is refreshed. The text comes after the copies it is made from.
    for (auto slot : { 0, 1 })
    {
        slots.copyDirtyFromProcessor (slot);
        slots.copyPathFromProcessor (slot);
    }
    panels.updateMixingButton();
    advanced.refreshAdvancedPanel();
    main.updateModeButtons();
    updatePresetDisplay();
    repaint();
}

// Runs once a second, apart from the poller, which acts on changes.
void MURLAPAudioProcessorEditor::timerCallback() { advanced.refreshNewReadout(); }

// Shows what the mirror holds at this moment, so callers update the mirror first.
void MURLAPAudioProcessorEditor::updatePresetDisplay() { header.presetDisplay.setButtonText (slots.displayText()); }

void MURLAPAudioProcessorEditor::showStateMenu (int slot)
{
    if (windowClosing)
        return;
    slot = juce::jlimit (0, 1, slot);
    const auto other = otherSlot (slot);

    // An open state menu or preset browser is closed first, so the new menu does not open beside
    // it.
    callouts.closeStateMenu (false);
    if (callouts.isPresetBrowserOpen())
        presets.closePresetBrowser();

    // The clipboard is judged once, as the menu opens; a later change does not alter canPaste for
    // this menu.
    const auto canPaste = processor.isValidSlotState (StateClipboard::instance().read().state);
    // The menu's actions can be called after the window has been deleted. The safe pointer is null
    // by then, and each action checks it before touching anything.
    const juce::Component::SafePointer<MURLAPAudioProcessorEditor> self (this);

    KorStateMenu::Actions actions;
    actions.onTitle = [self, slot, other]
    {
        if (self == nullptr)
            return;
        if (self->processor.copySlot (slot, other))
            self->slotActions.refreshSlot (other);
        // The target flashes whether or not the copy succeeded. The copy, paste and reset actions
        // below flash only on success.
        self->flashSlotButton (other);
    };
    actions.onCopy = [self, slot]
    {
        if (self != nullptr && self->slotActions.copySlotToClipboard (slot))
            self->flashSlotButton (slot);
    };
    actions.onPaste = [self, slot]
    {
        if (self != nullptr && self->slotActions.pasteClipboardToSlot (slot))
            self->windowOverlays.flashButton (self->header.slotButton (slot), pasteFlashStrength);
    };
    actions.onReset = [self, slot]
    {
        if (self != nullptr && self->slotActions.resetSlotToDefault (slot))
            self->windowOverlays.flashButton (self->header.slotButton (slot), resetFlashStrength);
    };
    actions.onDismiss = [self]
    {
        if (self != nullptr)
            self->callouts.closeStateMenu (false);
    };

    auto menu
        = std::make_unique<KorStateMenu> (slot == 0 ? "Copy A to B" : "Copy B to A", canPaste, std::move (actions));
    menu->setSize (stateMenuWidth, stateMenuHeight);

    // The menu now belongs to the callouts. Its anchor is the slot button's area moved up by 12
    // pixels, so a button at y 20 gives an anchor at y 8.
    auto& box
        = callouts.openStateMenu (std::move (menu), header.slotButton (slot).getBounds().translated (0, -calloutLift));
    // Starts invisible and fades to full opacity in 250 ms. The target bounds are the present
    // ones, so the box does not move.
    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().animateComponent (&box, box.getBounds(), 1.0f, stateMenuFadeMs, false,
                                                                 1.0, 1.0);
    overlays.bringTopToFront();
}

/*
 * Runs the A/B state menu and the slot operations behind it. A button click goes through
 * KorStateMenu::run, which calls the matching action and then the dismiss callback. SlotActions
 * works on the processor first, then brings the SlotMirror up to date through refreshSlot, which
 * ends by telling the window. Copy changes no slot and so needs no refresh.
 */
#include "window/StateMenu.h"

#include "processing/MURLAPAudioProcessor.h"
#include "toolkit/look/EmbeddedFonts.h"
#include "window/SlotMirror.h"
#include "window/StateClipboard.h"

namespace
{
constexpr int rowHeight = 32;
constexpr float menuFontHeight = 18.0f;
constexpr int textPadding = 16;

juce::Font menuFont() { return EmbeddedFonts::mediumFontNoFallback (menuFontHeight); }

int clampSlot (int slot) { return juce::jlimit (0, 1, slot); }
} // namespace

KorStateMenu::KorStateMenu (const juce::String& title, bool canPaste, Actions menuActions)
    : titleButton (title, menuFont())
    , copyButton ("Copy state", menuFont())
    , pasteButton ("Paste state", menuFont())
    , resetButton ("Reset to default", menuFont())
    , actions (std::move (menuActions))
{
    setOpaque (false);
    for (auto* b : { &titleButton, &copyButton, &pasteButton, &resetButton })
    {
        addAndMakeVisible (*b);
        b->setLightText (true);
        b->hideOutline();
        b->setBlendStyle();
        b->clearFontRescale();
        b->setJustification (juce::Justification::centredLeft);
        b->textPadding = textPadding;
        b->setCornerRadius (12.0f);
    }
    // Only the outer corners of the stack are rounded, so the four rows read as one block.
    titleButton.setRoundedCorners (true, true, false, false);
    copyButton.setRoundedCorners (false, false, false, false);
    pasteButton.setRoundedCorners (false, false, false, false);
    resetButton.setRoundedCorners (false, false, true, true);
    pasteButton.setEnabled (canPaste);

    titleButton.onClick = [this] { run (actions.onTitle); };
    copyButton.onClick = [this] { run (actions.onCopy); };
    pasteButton.onClick = [this] { run (actions.onPaste); };
    resetButton.onClick = [this] { run (actions.onReset); };
}

void KorStateMenu::run (const std::function<void()>& action)
{
    // The action may close the menu; whatever happens, the menu closes afterwards if it still exists.
    const juce::Component::SafePointer<KorStateMenu> self (this);
    // The function is copied because it lives in this menu: an action that deletes the menu would
    // otherwise destroy the function while it runs. onDismiss is copied for the same reason.
    if (auto copy = action)
        copy();
    if (self != nullptr)
        if (auto dismiss = self->actions.onDismiss)
            dismiss();
}

// Four full rows need a height of 128. In less space the lower rows shrink: a height of 100 gives
// 32, 32, 32 and 4.
void KorStateMenu::resized()
{
    auto area = getLocalBounds();
    for (auto* b : { &titleButton, &copyButton, &pasteButton, &resetButton })
        b->setBounds (area.removeFromTop (juce::jmin (area.getHeight(), rowHeight)));
}

SlotActions::SlotActions (MURLAPAudioProcessor& processorToUse, SlotMirror& mirror,
                          std::function<void()> onSlotRefreshed)
    : processor (processorToUse)
    , slots (mirror)
    , slotRefreshed (std::move (onSlotRefreshed))
{
}

// The state is fetched before the clipboard is touched, so a failure leaves the earlier clipboard
// content in place.
bool SlotActions::copySlotToClipboard (int slot)
{
    slot = clampSlot (slot);
    juce::MemoryBlock block;
    if (!processor.getSlotState (slot, block))
        return false;

    // The clipboard's lock may be held while the processor takes its state lock, never the other way round.
    StateClipboard::instance().write (
        [&] (ClipboardSlot& clip)
        {
            clip.state = block;
            clip.presetPath = processor.getSlotPresetPath (slot);
            clip.dirty = processor.isSlotDirty (slot);
            clip.hasBaseline = processor.slotHasBaseline (slot);
            clip.baselines.clear();
            for (int i = 0; i < SlotMirror::listenedCount; ++i)
                clip.baselines.push_back (processor.getSlotBaselineValue (slot, i));
        });
    return true;
}

bool SlotActions::pasteClipboardToSlot (int slot)
{
    slot = clampSlot (slot);
    // Works on a copy, so the clipboard's lock is already free when the processor is called.
    const auto clip = StateClipboard::instance().read();
    if (!processor.isValidSlotState (clip.state) || !processor.storeSlotState (slot, clip.state))
        return false;

    // Runs after the state is stored and before refreshSlot, which reads these marks back from the
    // processor.
    processor.setSlotInfo (slot, clip.presetPath.isNotEmpty() ? clip.presetPath : SlotMirror::defaultPath, clip.dirty,
                           clip.hasBaseline, clip.baselines);
    refreshSlot (slot);
    return true;
}

bool SlotActions::resetSlotToDefault (int slot)
{
    slot = clampSlot (slot);
    if (!processor.resetSlotToDefault (slot))
        return false;

    // The mirror's path is set here because refreshSlot fetches a path only when the mirror has
    // none.
    slots.setPresetPath (slot, SlotMirror::defaultPath);
    processor.setSlotPresetPath (slot, SlotMirror::defaultPath);
    refreshSlot (slot);
    return true;
}

// A slot other than 0 or 1 is ignored without a callback. The check is needed because SlotMirror
// would take 2 for slot 1 and -1 for slot 0.
void SlotActions::refreshSlot (int slot)
{
    if (slot < 0 || slot > 1)
        return;

    slots.copyMarksFromProcessor (slot);
    if (slots.presetPath (slot).isEmpty())
    {
        const juce::ScopedLock hold (processor.stateLock);
        const auto path = processor.getSlotPresetPath (slot);
        slots.setPresetPath (slot, path.isNotEmpty() ? path : SlotMirror::defaultPath);
    }
    if (slotRefreshed)
        slotRefreshed();
}

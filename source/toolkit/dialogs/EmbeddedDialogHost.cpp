/*
 * Centres a dialog's content and turns Escape and Return into answers for the result callback,
 * which presentModal sets to the dialog's finish step. Keys that answer nothing are returned as
 * unused, except during the fade-out, when they are swallowed.
 */
#include "toolkit/dialogs/EmbeddedDialogHost.h"

#include "toolkit/dialogs/DialogContents.h"

namespace KorDialog
{
// The content is moved into the base class, so its pointer is read back from there.
EmbeddedDialogHost::EmbeddedDialogHost (std::unique_ptr<juce::Component> contentToHold,
                                        std::function<void (int)> resultCallback)
    : ModalTransitionHost (std::move (contentToHold))
    , dialogContent (getContent())
    , onResult (std::move (resultCallback))
{
}

EmbeddedDialogHost::~EmbeddedDialogHost() { onResult = nullptr; }

void EmbeddedDialogHost::resized()
{
    if (dialogContent == nullptr)
        return;

    auto w = dialogContent->getWidth();
    auto h = dialogContent->getHeight();

    // A content without a size of its own gets the fallback: in a host of 1000 by 700 it lands at
    // 180, 158.
    if (w <= 0 || h <= 0)
    {
        w = fallbackWidth;
        h = fallbackHeight;
    }

    dialogContent->setBounds ((getWidth() - w) / 2, (getHeight() - h) / 2, w, h);
}

bool EmbeddedDialogHost::keyPressed (const juce::KeyPress& key)
{
    // A key during the fade-out reaches nothing: the answer has been given.
    if (isClosing())
        return true;

    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        if (onResult)
            onResult (0);
        return true;
    }

    if (key.getKeyCode() != juce::KeyPress::returnKey || dialogContent == nullptr)
        return false;

    // Only a dialog content can say that Return answers it; any other content needs Ctrl.
    auto* modal = dynamic_cast<KorModalContent*> (dialogContent);
    const auto accepts = modal != nullptr && modal->acceptsReturnKey();

    if (accepts || key.getModifiers().isCtrlDown())
    {
        if (onResult)
            onResult (1);
        return true;
    }

    return false;
}
} // namespace KorDialog

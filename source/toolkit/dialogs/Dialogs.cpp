/*
 * Shows two ready-made dialogs through presentModal and deletes a host once its fade-out has
 * ended. The buttons, Return in the text field and the host's own keys lead to the same finish
 * step, so the caller's callback runs at most once per dialog.
 */
#include "toolkit/dialogs/Dialogs.h"

namespace KorDialog
{
void removeAndDeleteHost (const juce::Component::SafePointer<juce::Component>& parent,
                          const juce::Component::SafePointer<EmbeddedDialogHost>& host)
{
    // The pointer turns null when the host is deleted elsewhere, which prevents a second delete.
    if (host == nullptr)
        return;

    // The look belongs to the content, which goes with the host.
    host->setLookAndFeel (nullptr);

    if (parent != nullptr)
    {
        // Undoes the pushOverlay of presentModal, while the host still exists to be referred to.
        if (auto* overlays = dynamic_cast<korvel::ui::OverlayHost*> (parent.getComponent()))
            overlays->removeOverlay (*host);

        parent->removeChildComponent (host.getComponent());
    }

    delete host.getComponent();
}

void showConfirm (juce::Component* parent, const juce::String& title, const juce::String& message,
                  const juce::String& confirmText, const juce::String& cancelText, std::function<void (int)> callback)
{
    // create runs before presentModal returns, so capturing the arguments by reference is enough.
    // The callback is needed later and is moved into its lambda.
    presentModal<ConfirmContent> (
        parent, [&] { return std::make_unique<ConfirmContent> (title, message, confirmText, cancelText); },
        [] (ConfirmContent& content, EmbeddedDialogHost& host, const Finish& finish)
        {
            content.getConfirmButton().onClick = [finish] { finish (1); };
            content.getCancelButton().onClick = [finish] { finish (0); };
            host.setLookAndFeel (&content.getDialogLookAndFeel());
        },
        [callback = std::move (callback)] (ConfirmContent&, int result)
        {
            if (callback)
                callback (result);
        });
}

void showPresetName (juce::Component* parent, const juce::String& title, const juce::String& message,
                     const juce::String& initialName, std::function<void (int, const juce::String&)> callback)
{
    presentModal<PresetNameContent> (
        parent, [&] { return std::make_unique<PresetNameContent> (title, message, initialName); },
        [] (PresetNameContent& content, EmbeddedDialogHost& host, const Finish& finish)
        {
            content.getConfirmButton().onClick = [finish] { finish (1); };
            content.getCancelButton().onClick = [finish] { finish (0); };
            host.setLookAndFeel (&content.getDialogLookAndFeel());

            // presentModal has already given the host the keyboard focus, so the field takes it
            // over here. With everything selected, typing replaces the initial name.
            auto& field = content.getTextField();
            field.grabKeyboardFocus();
            field.selectAll();
            content.submit = [finish] { finish (1); };
        },
        [callback = std::move (callback)] (PresetNameContent& content, int result)
        {
            // finishModal calls this only while the content exists, so the field can still be
            // read. The text is passed along with a 0 too.
            if (callback)
                callback (result, content.getTextField().getText());
        });
}
} // namespace KorDialog

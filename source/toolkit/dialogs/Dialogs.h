#pragma once

#include "toolkit/dialogs/DialogContents.h"
#include "toolkit/dialogs/EmbeddedDialogHost.h"
#include "toolkit/dialogs/OverlayHost.h"

#include <atomic>
#include <functional>
#include <memory>

// The in-window dialogs. A dialog is made of three steps: create makes its content, configure wires the
// content's buttons to the finish step, and result hands the answer to the caller, exactly once, as soon as it
// is given (1 confirms, 0 cancels). The host then fades out and deletes itself and its content. The caller may
// open the next dialog from inside its result: it shows above the fading one and takes its backdrop over.
// Message thread only.
namespace KorDialog
{
using Finish = std::function<void (int)>;

// The end of a dialog's fade-out: takes the host off the window's overlay stack and deletes it with its content.
void removeAndDeleteHost (const juce::Component::SafePointer<juce::Component>& parent,
                          const juce::Component::SafePointer<EmbeddedDialogHost>& host);

// Builds the finish step of one dialog: the first result wins, and a result arriving after the host or the
// parent has gone is dropped.
template <typename Content>
Finish
finishModal (const juce::Component::SafePointer<juce::Component>& parent, juce::Component::SafePointer<Content> content,
             const juce::Component::SafePointer<EmbeddedDialogHost>& host, std::function<void (Content&, int)> result)
{
    auto finished = std::make_shared<std::atomic<bool>> (false);

    return [parent, content, host, result = std::move (result), finished] (int answer)
    {
        if (finished->exchange (true))
            return;

        if (host == nullptr || parent == nullptr)
            return;

        host->animateOut ([parent, host] { removeAndDeleteHost (parent, host); });

        if (result && content != nullptr)
            result (*content, answer);
    };
}

template <typename Content>
void presentModal (juce::Component* parent, const std::function<std::unique_ptr<Content>()>& create,
                   const std::function<void (Content&, EmbeddedDialogHost&, Finish)>& configure,
                   std::function<void (Content&, int)> result)
{
    if (parent == nullptr || !create)
        return;

    auto made = create();

    if (made == nullptr)
        return;

    juce::Component::SafePointer<juce::Component> safeParent (parent);
    juce::Component::SafePointer<Content> safeContent (made.get());

    auto* host = new EmbeddedDialogHost (std::move (made), nullptr);
    juce::Component::SafePointer<EmbeddedDialogHost> safeHost (host);

    auto finish = finishModal<Content> (safeParent, safeContent, safeHost, std::move (result));
    host->setResultCallback (finish);

    host->setVisible (true);
    parent->addChildComponent (host);
    host->setBounds (parent->getLocalBounds());
    host->toFront (true);
    host->grabKeyboardFocus();

    if (auto* overlays = dynamic_cast<korvel::ui::OverlayHost*> (parent))
        overlays->pushOverlay (*host);

    host->animateIn();

    if (configure && safeContent != nullptr && safeHost != nullptr)
        configure (*safeContent, *safeHost, finish);
}

// A message or a question. An empty confirm text shows OK; an empty cancel text leaves a one-button box.
void showConfirm (juce::Component* parent, const juce::String& title, const juce::String& message,
                  const juce::String& confirmText, const juce::String& cancelText, std::function<void (int)> callback);

// Asks for a preset name. The text is handed over as typed; judging it is the caller's business.
void showPresetName (juce::Component* parent, const juce::String& title, const juce::String& message,
                     const juce::String& initialName, std::function<void (int, const juce::String&)> callback);
} // namespace KorDialog

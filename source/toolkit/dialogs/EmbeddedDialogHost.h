#pragma once

#include "toolkit/dialogs/ModalTransitionHost.h"

#include <functional>

namespace KorDialog
{
// The host every dialog lives in: it centres its content, holds the dialog's result callback, and answers
// Escape with 0 and Return with 1 (Return only for a content that accepts it, or with Ctrl held).
// Message thread only.
class EmbeddedDialogHost : public korvel::ui::ModalTransitionHost
{
public:
    static constexpr int fallbackWidth = 640;
    static constexpr int fallbackHeight = 384;

    EmbeddedDialogHost (std::unique_ptr<juce::Component> content, std::function<void (int)> resultCallback);
    ~EmbeddedDialogHost() override;

    void setResultCallback (std::function<void (int)> callback) { onResult = std::move (callback); }

    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    juce::Component* dialogContent;
    std::function<void (int)> onResult;
};
} // namespace KorDialog

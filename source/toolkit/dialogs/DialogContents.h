#pragma once

#include "toolkit/controls/BarButton.h"
#include "toolkit/dialogs/ModalMessageLabel.h"
#include "toolkit/look/LookAndFeels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace KorDialog
{
// The body of an in-window dialog: a raised panel that brings its own look, which its host adopts so that the
// content and all its children draw with it. Message thread only.
class KorModalContent : public juce::Component
{
public:
    KorModalContent();
    ~KorModalContent() override;

    // Whether Return pressed outside a text field answers the dialog with 1.
    virtual bool acceptsReturnKey() { return true; }

    KorDialogLookAndFeel& getDialogLookAndFeel() noexcept { return dialogLook; }

    void paint (juce::Graphics& g) override;

private:
    KorDialogLookAndFeel dialogLook;
};

// A dialog's text field: Return runs onReturn when one is set, instead of the editor's own handling. Escape is
// left to the dialog, which answers it with cancel.
class KorDialogTextEditor : public juce::TextEditor
{
public:
    std::function<void()> onReturn;

    bool keyPressed (const juce::KeyPress&) override;
    void returnPressed() override;
};

// A message or a question with one or two buttons. An empty cancel text leaves a one-button message box.
class ConfirmContent : public KorModalContent
{
public:
    static constexpr int width = 480;
    static constexpr int minHeight = 180;
    static constexpr int maxHeight = 360; // taller messages scroll inside their label

    ConfirmContent (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                    const juce::String& cancelText);

    BarButton& getConfirmButton() noexcept { return confirmButton; }
    BarButton& getCancelButton() noexcept { return cancelButton; }
    korvel::ui::ModalMessageLabel& getMessageLabel() noexcept { return messageLabel; }

    void resized() override;

private:
    juce::Label headerLabel, titleLabel;
    korvel::ui::ModalMessageLabel messageLabel;
    BarButton confirmButton, cancelButton;
};

// A question answered with a line of text.
class TextInputContent : public KorModalContent
{
public:
    TextInputContent (const juce::String& title, const juce::String& message, const juce::String& initialText);

    bool acceptsReturnKey() override { return true; }

    // Run when Return is pressed in the text field.
    std::function<void()> submit;

    KorDialogTextEditor& getTextField() noexcept { return textField; }
    BarButton& getConfirmButton() noexcept { return confirmButton; }
    BarButton& getCancelButton() noexcept { return cancelButton; }
    korvel::ui::ModalMessageLabel& getMessageLabel() noexcept { return messageLabel; }

protected:
    juce::Label headerLabel, titleLabel;
    korvel::ui::ModalMessageLabel messageLabel;
    KorDialogTextEditor textField;
    BarButton confirmButton, cancelButton;
};

// Asks for the name of a new preset.
class PresetNameContent : public TextInputContent
{
public:
    static constexpr int width = 640;
    static constexpr int height = 224;

    PresetNameContent (const juce::String& title, const juce::String& message, const juce::String& initialName);

    void resized() override;
};

// The style of every dialog button, applied to a button made with the dialog font.
void styleDialogButton (BarButton& button, const juce::String& text);
} // namespace KorDialog

#pragma once

#include "toolkit/controls/ModalInItsWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace KorUI
{
// Labels that have closed and wait to be deleted on a later turn of the message loop: a label cannot be
// deleted from inside its own hide handling, which is where it learns that it is finished.
class DeferredInlineEditors : private juce::AsyncUpdater
{
public:
    ~DeferredInlineEditors() override;

    void add (std::unique_ptr<juce::Label> label);
    void flush();
    size_t pending() const noexcept { return labels.size(); }

private:
    void handleAsyncUpdate() override { flush(); }

    std::vector<std::unique_ptr<juce::Label>> labels;
};
} // namespace KorUI

// The knob of the window. It writes its value over itself for 2.5 s after the user lets go and then fades it out
// in 0.5 s; Shift drags eight times finer; a double-click opens an empty field in place where a value can be
// typed. How the value is shown and read is set per knob by component properties:
//   "knob_type"              "black", "white" or "blue" write the value in Montserrat, anything else in Jost
//   "integerDisplay"         whole numbers
//   "percentDisplay"         a range within 0 ... 1 shows and takes its value x 100
//   "showSecondsAt1000ms"    999.5 and more show as whole seconds, "2s"
//   "showMaxAtMinimum"       the minimum shows as "MAX"
//   "allowSecondSuffixInput" typed text ending in s (not ms) is read as seconds
// Typed values are held to two decimals (cut, not rounded) or to whole numbers, and clamped to the range.
// Message thread only.
class InteractiveSlider : public juce::Slider, private juce::Timer
{
public:
    InteractiveSlider();
    ~InteractiveSlider() override;

    bool alwaysShowValue = false;
    int dragPixels = 500;      // mouse travel for the whole range
    int fineDragPixels = 4000; // the same with Shift held

    void resetValueFade();
    void dismissInlineEditor();
    void setValueFontHeight (float height) { valueFontHeight = height; }
    void setFixedValueFont() { fixedValueFont = true; }
    juce::Font getValueFont() const;

    bool isEditing() const noexcept { return editing; }
    float getValueAlpha() const noexcept { return valueAlpha; }
    juce::TextEditor* getInlineEditor() const;

    struct ParsedNumber
    {
        bool ok = false;
        double value = 0.0;
    };

    // Reads a plain decimal number whatever the system's locale: digits, one "." or one "," as the decimal
    // point, and a sign in front only. No spaces inside, no exponent.
    static ParsedNumber parseNumber (const juce::String& text);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    double getValueFromText (const juce::String&) override;
    juce::String getTextFromValue (double) override;

    // One step of the read-out fade: the knob's timer calls it, first after 2.5 s, then every 33 ms.
    void timerCallback() override;

    // The field closes when the focus moves to another control of the window or a click lands elsewhere (the open
    // field is modal), and stays open while the window as a whole loses and regains the system's focus. On Linux a
    // window manager takes the focus from the plug-in's window at every click on it and the framework takes it
    // back, handing it to whatever held it before; the field takes it back in turn.
    class InlineEditLabel : public juce::Label, public KorUI::ModalInItsWindow
    {
    public:
        InlineEditLabel (juce::Colour textColour, juce::Font valueFontToUse);

        // A press in another window discards what was typed, as a press elsewhere in this one does.
        void closeForAnotherWindow() override { juce::Label::inputAttemptWhenModal(); }

        // The label is modal while its field is open, so the framework gives it the keys that it cannot give to
        // the focused control: those that come while the framework, regaining the system's focus, has handed the
        // focus to another control of this window without telling the field, a turn of the message loop before
        // the field takes it back. They are the field's, and so is the focus. Keys typed in another window are not.
        bool keyPressed (const juce::KeyPress& key) override;

        class InlineConfirmTextEditor : public juce::TextEditor, private juce::FocusChangeListener
        {
        public:
            InlineConfirmTextEditor();
            ~InlineConfirmTextEditor() override;

            std::function<void()> onConfirm;

            // True from the moment the field takes the focus until another control of its window takes it.
            bool holdsFocus() const noexcept { return heldFocus; }

        protected:
            void returnPressed() override;
            void focusGained (FocusChangeType) override;
            void focusLost (FocusChangeType) override;

        private:
            void globalFocusChanged (juce::Component* focused) override;

            bool heldFocus = false;
        };

    protected:
        juce::TextEditor* createEditorComponent() override;
        void textEditorFocusLost (juce::TextEditor&) override;

    private:
        juce::Colour editorTextColour;
        juce::Font valueFont;
    };

private:
    double scaleForDisplay() const;
    void rebaseDrag (juce::Point<float> position);
    void openInlineEditor();
    void applyTypedValue();
    void finishInlineEdit();

    juce::Component::SafePointer<InlineEditLabel> inlineEditor;
    KorUI::DeferredInlineEditors deferredEditors;
    bool fadeRunning = false;
    juce::int64 fadeStartMs = 0;
    float valueAlpha = 0.0f; // hidden until the knob is first touched
    bool editing = false;
    float valueFontHeight = 18.0f;
    bool fixedValueFont = false;
    double valueBeforeEdit = 0.0;
    bool editApplied = false;

    // The slider measures a drag from where the mouse went down. When Shift changes during the drag, the
    // events it is given are moved by dragOffset so that the value goes on from where it is.
    juce::Point<float> dragStartPosition, lastDragPosition, dragOffset;
    double dragStartProportion = 0.0;
    bool fineDrag = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InteractiveSlider)
};

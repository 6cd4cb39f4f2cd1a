#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

// The window's look: knobs drawn as rotated images, every text in one of the embedded typefaces.
// The window owns one and installs it on itself, so every child without a look of its own inherits it.
class PlumoLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PlumoLookAndFeel();
    ~PlumoLookAndFeel() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    juce::Image blueKnob, pinkKnob, whiteKnob;
    std::map<juce::String, juce::Image> knobImages; // by the slider's "knob_type"

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlumoLookAndFeel)
};

// Embedded typefaces and nothing else: the base of the toolkit's other looks.
class KorGlobalLNF : public juce::LookAndFeel_V4
{
public:
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
};

// The in-window dialogs: rounded text fields with a white ring while focused, and no window frame.
class KorDialogLookAndFeel : public KorGlobalLNF
{
public:
    KorDialogLookAndFeel();

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawResizableWindowBorder (juce::Graphics&, int, int, const juce::BorderSize<int>&,
                                    juce::ResizableWindow&) override
    {
    }

    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int, int, int, int, const juce::Image*,
                                     bool) override
    {
    }
};

/*
 * Sets up the main area and links it to the processor's parameters. The knobs are bound through
 * attachments and need no more code here, while the mode buttons have none: setMode writes "Mode"
 * and updateModeButtons reads it back to light one button. addTo comes first, place can follow
 * whenever the layout is needed, and detach must run while the listener still exists.
 */
#include "window/MainControls.h"

#include "processing/MURLAPAudioProcessor.h"
#include "toolkit/automation/KorAaxAutomation.h"
#include "toolkit/look/EmbeddedFonts.h"
#include "window/ControlRecipes.h"
#include "window/EditorLayout.h"

namespace
{
constexpr float modeFontHeight = 17.0f;
constexpr float bigValueFontHeight = 26.0f;
constexpr float smallValueFontHeight = 14.0f;
// The position is the value of "Mode": button 2, SNARE, stands for 2. modeOf, setMode and
// updateModeButtons all rely on this order.
constexpr std::array<const char*, 4> modeNames { "BASIC", "KICK", "SNARE", "TOMS" };

// Gives null when the processor has no such parameter; both callers check for it.
juce::RangedAudioParameter* modeParameter (MURLAPAudioProcessor& p) { return p.apvts.getParameter ("Mode"); }
} // namespace

MainControls::MainControls (MURLAPAudioProcessor& processorToControl)
    : thresholdThumb (processorToControl)
    , waveformDisplay (processorToControl)
    , processor (processorToControl)
{
    for (size_t i = 0; i < modeButtons.size(); ++i)
        modeButtons[i] = std::make_unique<BarButton> (modeNames[i], EmbeddedFonts::boldFontNoFallback (modeFontHeight));
}

MainControls::~MainControls() = default;

void MainControls::addTo (juce::Component& window, juce::Button::Listener& listener)
{
    using namespace ControlRecipes;
    auto& state = processor.apvts;

    korAaxAutomation::tagParameterControl (waveformDisplay, state, "Threshold");
    korAaxAutomation::tagParameterControl (thresholdThumb, state, "Threshold");
    for (auto& b : modeButtons)
        korAaxAutomation::tagParameterControl (*b, state, "Mode");

    struct KnobSetUp
    {
        InteractiveSlider& knob;
        const char* knobType;
        float valueFontHeight;
        bool fixedFont;
        const char* suffix;
        bool blackText;
        const char* parameter;
    };
    // The row order is the order in which the knobs join the window and also the order of the
    // attachments. That array has six places, so a new row needs a larger array.
    const KnobSetUp table[] = {
        { reductionKnob, "pink", bigValueFontHeight, false, "dB", false, "Reduction" },
        { tailKnob, "pink", bigValueFontHeight, false, "ms", false, "Tail" },
        { inKnob, "white", smallValueFontHeight, true, "dB", true, "In" },
        { debleedKnob, "blue", smallValueFontHeight, true, "%", false, "Debleed" },
        { holdKnob, "blue", smallValueFontHeight, true, "ms", false, "Hold" },
        { outKnob, "white", smallValueFontHeight, true, "dB", true, "Out" },
    };

    size_t index = 0;
    for (const auto& row : table)
    {
        setUpMainKnob (row.knob, window, row.knobType, row.valueFontHeight);
        if (row.fixedFont)
            row.knob.setFixedValueFont();
        applyIntegerReadout (row.knob);
        // The readout recipe clears the suffix, so it goes on afterwards.
        row.knob.setTextValueSuffix (row.suffix);
        if (row.blackText)
            useBlackValueText (row.knob);
        if (&row.knob == &reductionKnob)
            row.knob.getProperties().set ("showMaxAtMinimum", true);
        if (&row.knob == &tailKnob)
        {
            row.knob.getProperties().set ("allowSecondSuffixInput", true);
            row.knob.getProperties().set ("showSecondsAt1000ms", true);
        }
        // The index moves on with the rows, so Reduction's attachment is at 0 and Out's at 5.
        attachments[index++] = korAaxAutomation::attachSlider (state, row.parameter, row.knob);
    }

    // Children added later lie on top, so the waveform comes above the threshold handle, and both
    // come above the knobs.
    window.addAndMakeVisible (thresholdThumb);
    window.addAndMakeVisible (waveformDisplay);

    for (auto& b : modeButtons)
        setUpModeButton (*b, window, listener);
    updateModeButtons();
}

void MainControls::place()
{
    namespace L = EditorLayout;
    reductionKnob.setBounds (L::reductionKnob.toRectangle());
    tailKnob.setBounds (L::tailKnob.toRectangle());
    inKnob.setBounds (L::smallKnob (0).toRectangle());
    debleedKnob.setBounds (L::smallKnob (1).toRectangle());
    holdKnob.setBounds (L::smallKnob (2).toRectangle());
    outKnob.setBounds (L::smallKnob (3).toRectangle());
    thresholdThumb.setBounds (L::thresholdThumb.toRectangle());
    for (size_t i = 0; i < modeButtons.size(); ++i)
        modeButtons[i]->setBounds (L::modeButton (static_cast<int> (i)).toRectangle());
    waveformDisplay.setBounds (L::waveform.toRectangle());
}

// The attachments go before the inline editors are closed, so a value that changes as an editor
// closes has no attachment left to carry it to a parameter.
void MainControls::detach (juce::Button::Listener& listener)
{
    for (auto& b : modeButtons)
        b->removeListener (&listener);
    for (auto& a : attachments)
        a.reset();
    for (auto* k : knobs())
        k->dismissInlineEditor();
}

int MainControls::modeOf (const juce::Button& button) const
{
    for (size_t i = 0; i < modeButtons.size(); ++i)
        if (modeButtons[i].get() == &button)
            return static_cast<int> (i);
    // The window's click handler takes -1 to mean that the button belongs to someone else.
    return -1;
}

void MainControls::setMode (int choice)
{
    if (auto* mode = modeParameter (processor))
    {
        mode->beginChangeGesture();
        // The host expects a value from 0 to 1, so the index is clamped and then converted. A
        // choice of 7 is treated as 3, the last mode.
        mode->setValueNotifyingHost (mode->convertTo0to1 (static_cast<float> (juce::jlimit (0, 3, choice))));
        mode->endChangeGesture();
    }
    // Reads the parameter back instead of trusting the choice, so the lit button shows the value
    // that was really taken.
    updateModeButtons();
}

void MainControls::updateModeButtons()
{
    // Without the parameter the index stays 0 and BASIC is lit. Otherwise the value is rounded,
    // because the conversion can leave 1.9999 where 2 is meant, and clamped, so that exactly one
    // button is selected.
    auto index = 0;
    if (auto* mode = modeParameter (processor))
        index = juce::jlimit (0, 3, juce::roundToInt (mode->convertFrom0to1 (mode->getValue())));

    for (size_t i = 0; i < modeButtons.size(); ++i)
        modeButtons[i]->setSelected (static_cast<int> (i) == index);
}

void MainControls::repaintThreshold()
{
    // The handle and the waveform are both tagged with "Threshold", so a change of it redraws
    // both.
    thresholdThumb.repaint();
    waveformDisplay.repaint();
}

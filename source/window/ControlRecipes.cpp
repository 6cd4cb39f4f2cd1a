/*
 * Styles knobs, labels and buttons on behalf of the window code, which creates and owns them; a
 * parent only receives them as children. Public set-up recipes start from a private knob or label
 * helper, or configure a button directly, and then add what sets their family apart. Settings go
 * partly through setters and partly into component properties. The readout and colour functions
 * adjust a control afterwards, so they must run after its set-up recipe.
 */
#include "window/ControlRecipes.h"

#include "toolkit/controls/BarButton.h"
#include "toolkit/controls/InteractiveSlider.h"
#include "toolkit/look/EmbeddedFonts.h"
#include "toolkit/look/Palette.h"

namespace
{
constexpr float buttonCornerRadius = 12.0f;
constexpr float captionFontHeight = 14.0f;
constexpr float infoFontHeight = 13.0f;
constexpr float advancedValueFontHeight = 14.0f;

// With no text box, the slider's text box colour is free to tint the value drawn on the knob.
void setUpRotary (InteractiveSlider& knob, juce::Component& parent)
{
    parent.addAndMakeVisible (knob);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
}

void setLabel (juce::Label& label, juce::Component& parent, const juce::String& text, float height,
               juce::Justification justification)
{
    parent.addAndMakeVisible (label);
    label.setText (text, juce::dontSendNotification);
    label.setFont (EmbeddedFonts::mediumFontNoFallback (height));
    label.setColour (juce::Label::textColourId, KorColours::white);
    label.setJustificationType (justification);
    // Neither the label nor its children catch the mouse, so a caption overlapping a knob does not
    // block dragging it.
    label.setInterceptsMouseClicks (false, false);
}
} // namespace

void ControlRecipes::setUpMainKnob (InteractiveSlider& knob, juce::Component& parent, const juce::String& knobType,
                                    float valueFontHeight)
{
    setUpRotary (knob, parent);
    knob.getProperties().set ("knob_type", knobType);
    knob.setValueFontHeight (valueFontHeight);
    knob.setColour (juce::Slider::textBoxTextColourId, KorColours::white);
}

void ControlRecipes::setUpAdvancedKnob (InteractiveSlider& knob, juce::Component& parent, const AdvancedKnobSpec& spec)
{
    setUpRotary (knob, parent);
    knob.getProperties().set ("knob_type", "blue");
    knob.setValueFontHeight (advancedValueFontHeight);
    knob.setFixedValueFont();
    knob.alwaysShowValue = true;
    knob.resetValueFade();
    knob.setColour (juce::Slider::textBoxTextColourId, KorColours::white);
    // The range must precede the value, because a slider clamps to its current range: under the
    // default 0 to 10, a value of 250 would be stored as 10.
    knob.setRange (spec.minimum, spec.maximum, spec.step);
    knob.setValue (spec.value, juce::dontSendNotification);
    knob.setTextValueSuffix (spec.suffix);

    // Setting a property does not notify the slider, so the text is rebuilt at the end, once the
    // flags are in place.
    auto& properties = knob.getProperties();
    properties.set ("integerDisplay", spec.integerDisplay);
    properties.set ("percentDisplay", false);
    properties.set ("showSecondsAt1000ms", spec.seconds);
    properties.set ("allowSecondSuffixInput", spec.seconds);
    // Has to follow setRange, which picks its own decimals from the step: a step of 0.5 would give
    // one decimal, not two.
    knob.setNumDecimalPlacesToDisplay (spec.integerDisplay ? 0 : 2);
    knob.updateText();
}

// Clears the suffix and the percent flag too, so a knob that showed percent can be switched over.
void ControlRecipes::applyIntegerReadout (InteractiveSlider& knob)
{
    knob.setNumDecimalPlacesToDisplay (0);
    knob.setTextValueSuffix ({});
    knob.updateText();
    knob.getProperties().set ("integerDisplay", true);
    knob.getProperties().set ("percentDisplay", false);
}

// Changes only how the number reads; range and value stay as they were.
void ControlRecipes::applyPercentReadout (InteractiveSlider& knob)
{
    knob.setNumDecimalPlacesToDisplay (0);
    knob.setTextValueSuffix ("%");
    knob.updateText();
    knob.getProperties().set ("integerDisplay", true);
    knob.getProperties().set ("percentDisplay", true);
}

void ControlRecipes::useBlackValueText (InteractiveSlider& knob)
{
    knob.setColour (juce::Slider::textBoxTextColourId, KorColours::black);
}

void ControlRecipes::setUpKnobLabel (juce::Label& label, juce::Component& parent, const juce::String& text)
{
    setLabel (label, parent, text, captionFontHeight, juce::Justification::centred);
}

void ControlRecipes::setUpInfoLabel (juce::Label& label, juce::Component& parent, const juce::String& text,
                                     juce::Justification justification)
{
    setLabel (label, parent, text, infoFontHeight, justification);
}

// The button keeps a plain pointer to the listener, which must be removed before it is destroyed.
void ControlRecipes::setUpModeButton (BarButton& button, juce::Component& window, juce::Button::Listener& listener)
{
    window.addAndMakeVisible (button);
    button.addListener (&listener);
    button.getProperties().set ("role", "mode");
    button.hideOutline();
    button.setCornerRadius (buttonCornerRadius);
    button.setRoundedCorners (true, true, false, false);
}

void ControlRecipes::setUpHeaderButton (BarButton& button, juce::Component& window, juce::Button::Listener& listener,
                                        bool toggles)
{
    window.addAndMakeVisible (button);
    button.addListener (&listener);
    // When false, the button's existing toggle behaviour is left alone, whereas the advanced
    // recipe sets it either way.
    if (toggles)
        button.setClickingTogglesState (true);
}

void ControlRecipes::setUpAdvancedButton (BarButton& button, juce::Component& panel, juce::Button::Listener& listener,
                                          bool toggles)
{
    panel.addAndMakeVisible (button);
    button.addListener (&listener);
    button.hideOutline();
    button.setFlatStyle();
    button.setCornerRadius (buttonCornerRadius);
    button.setRoundedCorners (true, true, true, true);
    button.setClickingTogglesState (toggles);
}

void ControlRecipes::applyToggleColours (BarButton& button, const ToggleColours& colours)
{
    button.setCustomColours (colours.fill, colours.text);
    // A property value has no unsigned 32-bit form, so opaque colours are stored as negative
    // numbers: 0xff000000 becomes -16777216.
    button.getProperties().set ("hoverARGB", static_cast<int> (colours.hover.getARGB()));
    button.repaint();
}

// Colours are stored, not derived from the button's toggle state, so call this again whenever that
// state changes.
void ControlRecipes::applyToggleColours (BarButton& button, bool on)
{
    applyToggleColours (button, makeToggleColours (on));
}

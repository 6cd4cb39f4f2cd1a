#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BarButton;
class InteractiveSlider;
struct ToggleColours;

// The few ways the window sets up whole families of controls, so that every knob, caption and button of a
// family is built the same way. Each adds the control to the given parent, in front of its earlier children.
// The component properties written here are read by the toolkit: "knob_type" picks the knob image and value
// font, the display flags pick how a knob reads and takes its value, "role" and "hoverARGB" style a button.
namespace ControlRecipes
{
// A rotary knob without a text box, drawing its value over itself.
void setUpMainKnob (InteractiveSlider& knob, juce::Component& parent, const juce::String& knobType,
                    float valueFontHeight);

// An advanced-panel knob: blue, its value always shown in the Montserrat font, set without notification.
struct AdvancedKnobSpec
{
    float minimum, maximum, step, value;
    juce::String suffix;
    bool integerDisplay, seconds;
};
void setUpAdvancedKnob (InteractiveSlider& knob, juce::Component& parent, const AdvancedKnobSpec& spec);

// Whole numbers without a suffix; whole percent with "%".
void applyIntegerReadout (InteractiveSlider& knob);
void applyPercentReadout (InteractiveSlider& knob);

// Sets a knob's value text to opaque black instead of the recipe's white.
void useBlackValueText (InteractiveSlider& knob);

// Captions and notes take no clicks: they reach the knob or panel below.
void setUpKnobLabel (juce::Label& label, juce::Component& parent, const juce::String& text);
void setUpInfoLabel (juce::Label& label, juce::Component& parent, const juce::String& text,
                     juce::Justification justification);

void setUpModeButton (BarButton& button, juce::Component& window, juce::Button::Listener& listener);
void setUpHeaderButton (BarButton& button, juce::Component& window, juce::Button::Listener& listener, bool toggles);
void setUpAdvancedButton (BarButton& button, juce::Component& panel, juce::Button::Listener& listener, bool toggles);

// A flat button's fill, text and hover colours.
void applyToggleColours (BarButton& button, const ToggleColours& colours);
void applyToggleColours (BarButton& button, bool on);
} // namespace ControlRecipes

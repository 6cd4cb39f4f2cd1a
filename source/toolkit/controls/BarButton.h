#pragma once

#include "toolkit/look/Fade.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The off and on colours of a toggle-like flat bar button: its fill, its text and the fill it eases towards
// under the mouse.
struct ToggleColours
{
    juce::Colour fill, text, hover;
};

ToggleColours makeToggleColours (bool on);

// The flat, rounded text button of the whole window: mode buttons, the preset bar, menus, dialogs.
// It paints itself in one of four styles (mode, flat, blend, default) and eases a highlight value between 0 and 1
// as the mouse enters, presses and leaves. A right click runs onRightClick and never clicks the button; keys
// never operate it. Besides its members it reads the component properties "role" ("mode" picks the mode style),
// "hoverARGB" (the flat style's hover colour, whose presence also turns the hover blend on) and
// "isPresetDisplay" (a text too wide for the button keeps at least 8 pixels from its sides).
// Message thread only.
class BarButton : public juce::Button, private juce::Timer
{
public:
    BarButton (const juce::String& name, const juce::Font& font);
    ~BarButton() override;

    std::function<void (const juce::MouseEvent&)> onRightClick;

    bool selected = false; // drawn as on, like a toggled button
    bool drawOutline = false;
    bool lightText = false; // the light text colour while enabled, even when off
    bool highlightLocked = false;
    bool flatStyle = false;
    bool blendStyle = false;
    bool fontRescale = true; // kept for the window's set-up; re-applying the font at its own height changes nothing
    int textPadding = 0;     // left and right text inset, pixels

    void animateHighlightTo (float target);
    void setHighlightLocked (bool locked);
    void fadeHighlightOut() { animateHighlightTo (0.0f); }
    float getHighlight() const noexcept { return highlight; }

    void setSelected (bool shouldBeSelected);
    void setLightText (bool shouldUseLightText) { lightText = shouldUseLightText; }
    void setFont (const juce::Font& newFont) { font = newFont; }
    void setJustification (int justificationFlags) { justification = justificationFlags; }
    void setCustomColours (juce::Colour fillColour, juce::Colour textColour);
    void setFlatStyle() { flatStyle = true; }
    void setBlendStyle();
    void enableHoverTint() { hoverTint = true; }
    void clearFontRescale() { fontRescale = false; }
    void hideOutline() { drawOutline = false; }

    struct Corners
    {
        bool topLeft = true, topRight = true, bottomLeft = true, bottomRight = true;
    };

    void setCornerRadius (float radius);
    float getCornerRadius() const noexcept { return cornerRadius; }
    void setRoundedCorners (bool topLeft, bool topRight, bool bottomLeft, bool bottomRight);
    Corners getRoundedCorners() const noexcept { return corners; }
    bool hasRoundedCorners() const noexcept;
    void fillShape (juce::Graphics& g, juce::Colour colour) const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // One step of the highlight animation; the button's timer calls it every 16 ms while the value moves.
    void timerCallback() override;

private:
    juce::Colour styleFillAndText (juce::Graphics& g, bool enabled, bool on) const;
    juce::Path outlinePath (juce::Rectangle<float> area, float radius) const;

    juce::Font font;
    float cornerRadius = 12.0f;
    Corners corners;
    bool hoverTint = false;
    bool customColours = false;
    juce::Colour customFill, customText;
    bool rightClickSwallowed = false;
    float highlight = 0.0f;
    KorUI::SmoothstepFade highlightFade;
    int justification = juce::Justification::centred;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarButton)
};

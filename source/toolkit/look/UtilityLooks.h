#pragma once

#include "toolkit/look/LookAndFeels.h"

#include <memory>

// The dark veil over the header's menu hit box. It follows the hit box's hover value; any other button gets the
// full veil while the mouse is over it or holds it down.
class KorvelHitboxLNF : public juce::LookAndFeel_V4
{
public:
    static std::unique_ptr<KorvelHitboxLNF> create();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override { }
};

// Buttons that draw nothing at all, such as the invisible area that closes an open side panel.
class TransparentButtonLNF : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override { }
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override { }
};

// One for the whole module: made on first use, never while the module's globals are still being built (the
// framework's colours among them), and destroyed when the module unloads. It holds no resources, so it outlives
// every window safely, and the framework shutting down between two windows leaves it untouched.
TransparentButtonLNF& transparentButtonLookAndFeel();

// Call-out boxes whose content draws itself: no box, no arrow, no border.
class TransparentCalloutLaf_Global : public KorGlobalLNF
{
public:
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override { }
    int getCallOutBoxBorderSize (const juce::CallOutBox&) override { return 0; }
};

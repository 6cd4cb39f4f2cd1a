/*
 * Builds one component holding the toolkit's controls, renders it to an image and checks that the
 * controls leave visible marks. The sheet sets up and places its children in its constructor; the
 * test then moves two animations on with a hand-driven clock, takes the snapshot and counts,
 * within the bounds of each child, the pixels that differ from the backdrop.
 */
#include "toolkit/ControlDriver.h"
#include "toolkit/controls/BarButton.h"
#include "toolkit/controls/EphemeralOverlay.h"
#include "toolkit/controls/InfoPanel.h"
#include "toolkit/controls/InteractiveSlider.h"
#include "toolkit/controls/KorvelPanelToggleHitboxButton.h"
#include "toolkit/controls/LearnProgressBar.h"
#include "toolkit/look/EmbeddedFonts.h"
#include "toolkit/look/LookAndFeels.h"
#include "toolkit/look/UtilityLooks.h"

#include <gtest/gtest.h>

using namespace testing_toolkit;

namespace
{
// Opaque, and used both to fill the sheet and to compare pixels, so a pixel no control has drawn
// on matches it exactly.
const juce::Colour backdrop { 0xFF141416 };

// Every control of the toolkit in a state it is seen in, on the window's near-black, for people to look at.
class ControlSheet : public juce::Component
{
public:
    ControlSheet()
    {
        setLookAndFeel (&look);
        setOpaque (true);

        const char* types[] { "blue", "pink", "white" };
        const double values[] { -12.5, 0.62, 250.0 };
        for (int i = 0; i < 3; ++i)
        {
            auto& knob = knobs[(size_t) i];
            knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            // A full turn is added because the slider wants angles that are not negative: -135 and
            // 135 degrees become 225 and 495, still a sweep of 270.
            knob.setRotaryParameters (juce::degreesToRadians (-135.0f) + juce::MathConstants<float>::twoPi,
                                      juce::degreesToRadians (135.0f) + juce::MathConstants<float>::twoPi, true);
            knob.getProperties().set ("knob_type", types[i]);
            knob.setColour (juce::Slider::textBoxTextColourId,
                            i == 2 ? juce::Colour (0xFF1C1C1C) : juce::Colour (0xFFFFFFFF));
            knob.alwaysShowValue = true;
            addAndMakeVisible (knob);
        }
        // Ranges come before the values set below, since a slider clamps its value to its range:
        // under the default 0 to 10, -12.5 would turn into 0 and 250 into 10.
        knobs[0].setRange (-60.0, 0.0);
        knobs[1].setRange (0.0, 1.0);
        knobs[1].getProperties().set ("percentDisplay", true);
        knobs[1].getProperties().set ("integerDisplay", true);
        knobs[1].setTextValueSuffix ("%");
        knobs[2].setRange (0.0, 2000.0);
        knobs[2].setTextValueSuffix ("ms");
        knobs[2].getProperties().set ("integerDisplay", true);
        for (size_t i = 0; i < 3; ++i)
            knobs[i].setValue (values[i], juce::dontSendNotification);

        for (auto* name : { "BASIC", "KICK", "SNARE", "TOMS" })
        {
            // Held through pointers because the sheet keeps the address of each child, which must
            // stay the same while the vector grows.
            auto& button
                = *modeButtons.emplace_back (std::make_unique<BarButton> (name, EmbeddedFonts::boldFont (13.0f)));
            button.getProperties().set ("role", "mode");
            button.setToggleState (juce::String (name) == "KICK", juce::dontSendNotification);
            addAndMakeVisible (button);
        }

        flatOff.setFlatStyle();
        flatOn.setFlatStyle();
        const auto on = makeToggleColours (true);
        flatOn.setCustomColours (on.fill, on.text);
        blend.setBlendStyle();
        outlined.drawOutline = true;
        disabled.setEnabled (false);
        presetDisplay.setFlatStyle();
        presetDisplay.getProperties().set ("isPresetDisplay", true);
        for (auto* b : { &flatOff, &flatOn, &blend, &outlined, &disabled, &presetDisplay })
            addAndMakeVisible (b);

        // A look set on the control itself takes precedence over the one it would inherit from the
        // sheet.
        hitbox.setLookAndFeel (hitboxLook.get());
        addAndMakeVisible (hitbox);
        addAndMakeVisible (panel);
        learn.progress = 0.6f;
        addAndMakeVisible (learn);
        overlay.setUsePanelStyle();
        overlay.setAlpha (1.0f);
        overlay.setVisible (true);
        addAndMakeVisible (overlay);

        // Comes last because it triggers resized(), which places only the mode buttons that exist
        // by then.
        setSize (640, 420);
    }

    ~ControlSheet() override
    {
        // Looks must be let go before they are destroyed. The sheet's own look is a member, and
        // members go before the Component base that refers to it.
        hitbox.setLookAndFeel (nullptr);
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override { g.fillAll (backdrop); }

    // Areas must stay inside 640 by 420 and apart from one another: the test would count a
    // neighbour's pixels, or the transparent ones read outside the picture, as painted.
    void resized() override
    {
        for (int i = 0; i < 3; ++i)
            knobs[(size_t) i].setBounds (20 + i * 110, 20, 96, 96);

        for (size_t i = 0; i < modeButtons.size(); ++i)
            modeButtons[i]->setBounds (20 + (int) i * 80, 140, 72, 32);

        flatOff.setBounds (20, 190, 72, 32);
        flatOn.setBounds (100, 190, 72, 32);
        blend.setBounds (180, 190, 72, 32);
        outlined.setBounds (260, 190, 72, 32);
        disabled.setBounds (20, 240, 72, 32);
        presetDisplay.setBounds (100, 240, 232, 32);
        hitbox.setBounds (20, 290, 128, 64);
        learn.setBounds (20, 370, 312, 24);
        panel.setBounds (360, 20, 240, 288);
        overlay.setBounds (360, 330, 240, 70);
    }

    PlumoLookAndFeel look;
    std::array<InteractiveSlider, 3> knobs;
    std::vector<std::unique_ptr<BarButton>> modeButtons;
    // Declared ahead of the buttons because their initialisers below use it.
    juce::Font buttonFont = EmbeddedFonts::boldFont (13.0f);
    BarButton flatOff { "A", buttonFont }, flatOn { "B", buttonFont }, blend { "+", buttonFont },
        outlined { "BYP", buttonFont }, disabled { "OFF", buttonFont },
        presetDisplay { "Snare Natural Decay, the long way round", EmbeddedFonts::mediumFont (13.0f) };
    std::unique_ptr<KorvelHitboxLNF> hitboxLook = KorvelHitboxLNF::create();
    KorvelPanelToggleHitboxButton hitbox { "KorvelPanelToggleHitbox" };
    InfoPanel panel;
    LearnProgressBar learn;
    EphemeralOverlay overlay;
};
} // namespace

TEST (ControlSheet, EveryControlPaintsItselfOverTheBackdrop)
{
    // Declared before the sheet, so the controls are built, animated and destroyed while the
    // manual clock is in place.
    ScopedManualClock time;
    ControlSheet sheet;

    // No message loop runs here to fire timers, so the test moves the clock and calls the callback
    // itself. The advances add up: the second animation starts at 125 ms and is drawn as of 375
    // ms.
    sheet.hitbox.animateHoverTo (1.0f);
    time.clock.advance (125);
    sheet.hitbox.timerCallback();
    sheet.blend.animateHighlightTo (1.0f);
    time.clock.advance (250);
    sheet.blend.timerCallback();

    const auto picture = sheet.createComponentSnapshot (sheet.getLocalBounds(), true, 2.0f);
    keepPicture (picture, "control-sheet");

    for (auto* child : sheet.getChildren())
    {
        // The picture is drawn at scale 2, so bounds are doubled to match: the hitbox at 20, 290
        // sized 128 by 64 is looked up at 40, 580 sized 256 by 128.
        const auto area = child->getBounds() * 2;
        int painted = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                painted += picture.getPixelAt (x, y) != backdrop ? 1 : 0;

        // More than a tenth of the area has to differ; for the hitbox that is over 3276 of 32768
        // pixels. A failed expectation does not end the loop, so the remaining children are still
        // checked.
        EXPECT_GT (painted, area.getWidth() * area.getHeight() / 10) << child->getName() << " at " << area.toString();
    }
}

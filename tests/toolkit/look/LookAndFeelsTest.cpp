/*
 * Paints controls off screen through the toolkit's looks and judges them by reading pixels back.
 * The knob tests share a slider fixture whose type property and value decide the picture, and the
 * hitbox test moves a manual clock to reach exact points of the hover ease. Looks are attached to
 * controls by pointer, so a test detaches its look when it is done. The focus test needs a real
 * window and is skipped where the screen gives no focus.
 */
#include "toolkit/look/LookAndFeels.h"
#include "toolkit/ControlDriver.h"
#include "toolkit/controls/KorvelPanelToggleHitboxButton.h"
#include "toolkit/look/UtilityLooks.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

using namespace testing_toolkit;

namespace
{
// Finds the smallest rectangle around the pixels that are not fully transparent. The first such
// pixel starts it and later ones widen it: pixels (2, 3) and (5, 3) give x 2, y 3, width 4, height
// 1. A blank image gives an empty rectangle.
juce::Rectangle<int> drawnArea (const juce::Image& image)
{
    juce::Rectangle<int> area;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                area = area.isEmpty() ? juce::Rectangle<int> { x, y, 1, 1 } : area.getUnion ({ x, y, 1, 1 });
    return area;
}

// Both images must have the same size, because the loops follow the bounds of the first one.
// Colours are compared exactly, alpha included, with no tolerance.
int countDifferentPixels (const juce::Image& a, const juce::Image& b)
{
    int differences = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differences += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return differences;
}

struct Knob
{
    explicit Knob (const juce::String& type, int width = 64, int height = 80)
    {
        slider.setLookAndFeel (&look);
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        // Without a text box the rotary part gets the whole component, which the placement numbers
        // in the tests depend on.
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        // The knob sweeps from 0 to pi, so going from value 0 to value 1 is exactly half a turn.
        // KnobTurnsWithTheValue relies on this.
        slider.setRotaryParameters (0.0f, juce::MathConstants<float>::pi, true);
        slider.setRange (0.0, 1.0);
        // PlumoLookAndFeel picks the knob image by this property, so it has to be set before the
        // slider is rendered.
        slider.getProperties().set ("knob_type", type);
        slider.setSize (width, height);
    }

    ~Knob() { slider.setLookAndFeel (nullptr); }

    // Declared before the slider so that it is destroyed after it; the slider keeps only a pointer
    // to its look.
    PlumoLookAndFeel look;
    juce::Slider slider;
};
} // namespace

TEST (PlumoLookAndFeel, KnobImageFillsTheSmallerSideAndIsCentred)
{
    Knob knob { "blue" };
    const auto picture = render (knob.slider);
    keepPicture (picture, "knob-blue-64x80");

    // A 128-pixel image in a slider 64 wide and 80 high: drawn at half size, 8 pixels down from the top.
    const auto area = drawnArea (picture);
    ASSERT_FALSE (area.isEmpty());
    EXPECT_TRUE (juce::Rectangle<int> (0, 8, 64, 64).contains (area)) << area.toString();
    EXPECT_GE (area.getWidth(), 56) << "the knob should nearly fill its 64-pixel square";

    // The centre of the knob is the centre of the picture, whatever the angle.
    const auto image
        = juce::ImageCache::getFromMemory (BinaryData::MURL_KNOB_BLUE_png, BinaryData::MURL_KNOB_BLUE_pngSize);
    const auto expected = image.getPixelAt (64, 64);
    // The image centre (64, 64) lands at (32, 32) at half size, and the 8-pixel shift down makes
    // that (32, 40). The tolerance of 12 leaves room for the blending done by scaling.
    const auto drawn = picture.getPixelAt (32, 40);
    EXPECT_NEAR (drawn.getRed(), expected.getRed(), 12);
    EXPECT_NEAR (drawn.getGreen(), expected.getGreen(), 12);
    EXPECT_NEAR (drawn.getBlue(), expected.getBlue(), 12);
}

TEST (PlumoLookAndFeel, KnobTurnsWithTheValue)
{
    // The slider is square so that half a turn maps the picture onto itself, pixel (x, y) going to
    // (63 - x, 63 - y).
    Knob knob { "pink", 64, 64 };
    knob.slider.setValue (0.0);
    const auto atStart = render (knob.slider);
    knob.slider.setValue (1.0);
    const auto atEnd = render (knob.slider);
    keepPicture (atEnd, "knob-pink-turned");

    // Half a turn: the picture at the end is the picture at the start rotated by 180 degrees.
    int mismatches = 0;
    for (int y = 4; y < 60; ++y)
        for (int x = 4; x < 60; ++x)
        {
            const auto a = atStart.getPixelAt (x, y), b = atEnd.getPixelAt (63 - x, 63 - y);
            mismatches += std::abs (a.getAlpha() - b.getAlpha()) > 40 ? 1 : 0;
        }
    // The loops leave out a 4-pixel border, which leaves 56 x 56 = 3136 pixels. A fiftieth of that
    // is 62, so up to 61 pixels may differ through edge smoothing.
    EXPECT_LT (mismatches, 56 * 56 / 50);
    // A symmetric knob that never turned could pass the check above, so some pixels must also have
    // changed.
    EXPECT_GT (countDifferentPixels (atStart, atEnd), 0);
}

TEST (PlumoLookAndFeel, UnknownKnobTypesGetTheStandardRotarySlider)
{
    Knob standard { "" };
    standard.slider.setValue (0.5);
    const auto reference = render (standard.slider);

    // The lookup is exact: a capital letter is not the blue knob.
    for (const auto* type : { "Blue", "black", "blue " })
    {
        Knob knob { type };
        knob.slider.setValue (0.5);
        EXPECT_EQ (countDifferentPixels (render (knob.slider), reference), 0) << type;
    }

    Knob blue { "blue" };
    blue.slider.setValue (0.5);
    // Shows that the comparison can tell an image knob from the standard slider; otherwise the
    // zero counts above would prove nothing.
    EXPECT_GT (countDifferentPixels (render (blue.slider), reference), 100);
}

TEST (KorvelHitboxLNF, VeilFollowsTheHoverValue)
{
    // Time moves only when the test advances this clock, and the timer callback is called by hand,
    // so the hover values are exact and need no waiting.
    ScopedManualClock time;
    auto look = KorvelHitboxLNF::create();
    KorvelPanelToggleHitboxButton hitbox { "KorvelPanelToggleHitbox" };
    hitbox.setLookAndFeel (look.get());
    hitbox.setSize (128, 64);

    EXPECT_EQ (drawnArea (render (hitbox)), juce::Rectangle<int>()) << "nothing is drawn at rest";

    // Half-way through the 250 ms ease the smoothstep curve is at exactly one half.
    hitbox.animateHoverTo (1.0f);
    time.clock.advance (125);
    hitbox.timerCallback();
    ASSERT_FLOAT_EQ (hitbox.getHover(), 0.5f);

    const auto veiled = render (hitbox);
    keepPicture (veiled, "hitbox-half-hover");
    const auto middle = veiled.getPixelAt (64, 32);
    EXPECT_EQ (middle.getAlpha(), 102);     // 0.5 x 0.8 of 255
    // Storing 0x1C = 28 at alpha 102 gives 28 x 102 / 255 = 11.2, kept as 11, and undoing that
    // gives 27.5. Hence the tolerance of 1.
    EXPECT_NEAR (middle.getRed(), 0x1C, 1); // unpremultiplied from a translucent pixel
    EXPECT_EQ (veiled.getPixelAt (0, 0).getAlpha(), 0) << "the veil has rounded corners";

    time.clock.advance (125);
    hitbox.timerCallback();
    EXPECT_FLOAT_EQ (hitbox.getHover(), 1.0f);
    // At full hover the alpha is 0.8 x 255 = 204, the same value other buttons get when
    // highlighted or down.
    EXPECT_EQ (render (hitbox).getPixelAt (64, 32).getAlpha(), 204);

    hitbox.setLookAndFeel (nullptr);
}

TEST (KorvelHitboxLNF, OtherButtonsAreVeiledOnlyWhileHighlightedOrDown)
{
    auto look = KorvelHitboxLNF::create();
    juce::TextButton button { "plain" };
    button.setSize (40, 40);

    for (const auto& [highlighted, down, alpha] :
         { std::tuple { false, false, 0 }, std::tuple { true, false, 204 }, std::tuple { false, true, 204 } })
    {
        // A fresh transparent image for each case, so that a veil painted earlier cannot add to
        // the alpha that is read.
        juce::Image image { juce::Image::ARGB, 40, 40, true };
        juce::Graphics g { image };
        look->drawButtonBackground (g, button, juce::Colours::red, highlighted, down);
        EXPECT_EQ (image.getPixelAt (20, 20).getAlpha(), alpha) << highlighted << down;
    }
}

TEST (TransparentButtonLNF, DrawsNothing)
{
    juce::TextButton button { "dismiss" };
    button.setLookAndFeel (&transparentButtonLookAndFeel());
    button.setSize (50, 30);
    // The button is switched on so that a look which marks toggled buttons would show up here.
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (drawnArea (render (button)).isEmpty());
    button.setLookAndFeel (nullptr);
}

TEST (KorDialogLookAndFeel, TextFieldShowsItsWhiteRingOnlyWhileFocused)
{
    KorDialogLookAndFeel look;
    EXPECT_EQ (look.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xFF4C4C4C));

    juce::Component holder;
    holder.setSize (220, 60);
    juce::TextEditor field;
    field.setLookAndFeel (&look);
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF2D2D2D));
    field.setBounds (10, 10, 200, 40);
    holder.addAndMakeVisible (field);

    // Keyboard focus needs a component that is in a window on screen, so the holder must have its
    // peer before focus is asked for.
    ControlDriver driver { holder };
    ASSERT_TRUE (driver.hasPeer());
    // The holder takes the focus first, because the field could otherwise already have it and the
    // unfocused picture would show the ring.
    holder.setWantsKeyboardFocus (true);
    holder.grabKeyboardFocus();
    ASSERT_FALSE (field.hasKeyboardFocus (true));

    const auto unfocused = render (field);
    EXPECT_EQ (unfocused.getPixelAt (100, 0).getRed(), 0x2D) << "no outline without focus";
    EXPECT_EQ (unfocused.getPixelAt (0, 0).getAlpha(), 0) << "the field is rounded";

    field.grabKeyboardFocus();
    // Some screens refuse focus, which says nothing about the look. Returning here leaves the look
    // attached, but the field is declared after the look and so is destroyed before it.
    if (!field.hasKeyboardFocus (true))
        GTEST_SKIP() << "the screen gives no keyboard focus";

    const auto focused = render (field);
    keepPicture (focused, "dialog-field-focused");
    EXPECT_EQ (focused.getPixelAt (100, 0), juce::Colours::white);
    // The middle of the 200 x 40 field keeps its background, so the white belongs to the edge and
    // not to the fill.
    EXPECT_EQ (focused.getPixelAt (100, 20).getRed(), 0x2D);

    field.setLookAndFeel (nullptr);
}

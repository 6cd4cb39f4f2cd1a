/*
 * Checks a button by the callbacks it runs and the pixels it paints. Mouse and key events go in
 * through a driver, and the button is rendered to an image whose colours are compared with fixed
 * values. The highlight animation runs on a manual clock: a test advances the time and then calls
 * the timer callback itself, so the results do not depend on real time. Fill colours are read at
 * the centre of a button without text, text colours from the darkest or lightest pixel of one with
 * text.
 */
#include "toolkit/controls/BarButton.h"
#include "toolkit/ControlDriver.h"
#include "toolkit/look/EmbeddedFonts.h"

#include <gtest/gtest.h>

using namespace testing_toolkit;

namespace
{
// Alpha, red, green, blue. The first two are expected as fills, the last two as text.
constexpr juce::uint32 accent = 0xFFD368AC, slate = 0xFF4F6C74, lightText = 0xFFF2F0E9, darkText = 0xFF1C1C1C;

struct Extremes
{
    juce::Colour darkest, lightest;
};

// The darkest and the lightest of the opaque pixels: inside a glyph that is the text colour itself.
Extremes extremes (const juce::Image& image)
{
    // The start values are swapped on purpose: any pixel darker than white or lighter than black
    // replaces them. An image without opaque pixels returns them unchanged.
    Extremes e { juce::Colours::white, juce::Colours::black };
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Partly transparent pixels, as along rounded corners, are mixtures and would distort
            // the extremes.
            if (!c.isOpaque())
                continue;
            if (c.getPerceivedBrightness() < e.darkest.getPerceivedBrightness())
                e.darkest = c;
            if (c.getPerceivedBrightness() > e.lightest.getPerceivedBrightness())
                e.lightest = c;
        }
    return e;
}

// The default size puts the centre at (60, 22), the point that most tests click or sample.
std::unique_ptr<BarButton> makeButton (const juce::String& text, int width = 120, int height = 44)
{
    auto button = std::make_unique<BarButton> (text, EmbeddedFonts::boldFont (32.0f));
    button->setSize (width, height);
    return button;
}

// A button eased to full highlight: entered, then 250 ms later.
void highlightFully (BarButton& button, ManualClock& clock)
{
    // Starts the animation directly instead of moving a pointer in, so no native window is needed.
    button.animateHighlightTo (1.0f);
    clock.advance (250);
    // No message loop runs in between, so the timer step is called by hand to bring the highlight
    // to the new time.
    button.timerCallback();
}
} // namespace

TEST (BarButton, RightClickRunsItsOwnCallbackAndNeverClicks)
{
    auto button = makeButton ("A");
    int clicks = 0, rightClicks = 0;
    button->onClick = [&] { ++clicks; };
    button->onRightClick = [&] (const juce::MouseEvent& e)
    {
        ++rightClicks;
        EXPECT_TRUE (e.mods.isRightButtonDown());
    };

    ControlDriver driver { *button };
    // Without a native window the driver's events would not arrive, and a count of zero clicks
    // would prove nothing.
    ASSERT_TRUE (driver.hasPeer());

    driver.click ({ 60.0f, 22.0f }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (rightClicks, 1);
    EXPECT_EQ (clicks, 0) << "neither the press nor the release that follows may click";

    // An ordinary click afterwards shows that the right-click left no state behind that blocks or
    // redirects the next one.
    driver.click ({ 60.0f, 22.0f });
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (rightClicks, 1);
}

TEST (BarButton, KeysNeverOperateIt)
{
    auto button = makeButton ("B");
    int clicks = 0;
    button->onClick = [&] { ++clicks; };
    button->setWantsKeyboardFocus (true);

    ControlDriver driver { *button };
    button->grabKeyboardFocus();
    // Keys go to the focused component, so without the focus the test would pass without having
    // tested anything.
    if (!button->hasKeyboardFocus (false))
        GTEST_SKIP() << "the screen gives no keyboard focus";

    // Return must be reported as unused. For Space only the absence of a click is checked, not who
    // consumed it.
    EXPECT_FALSE (driver.key (juce::KeyPress { juce::KeyPress::returnKey }));
    driver.key (juce::KeyPress { juce::KeyPress::spaceKey });
    EXPECT_EQ (clicks, 0);
}

TEST (BarButton, ModeButtonIsPinkWhenOnAndSlateWhenOff)
{
    // No text, so the centre pixel shows the plain fill.
    auto button = makeButton ({});
    button->getProperties().set ("role", "mode");

    EXPECT_EQ (render (*button).getPixelAt (60, 22).getARGB(), slate);

    button->setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (render (*button).getPixelAt (60, 22).getARGB(), accent);

    button->setToggleState (false, juce::dontSendNotification);
    // The toggle state is off again, so the pink can only come from the selected state.
    button->setSelected (true);
    EXPECT_EQ (render (*button).getPixelAt (60, 22).getARGB(), accent);
    EXPECT_EQ (render (*button).getPixelAt (0, 0).getAlpha(), 0) << "corners are rounded by default";
}

TEST (BarButton, TextColourFollowsStateAndADisabledButtonIsAlwaysDark)
{
    enum class Style
    {
        mode,
        flat,
        blend,
        standard
    };

    // The first four fields set up the button; text is the colour its glyphs must have.
    struct Case
    {
        Style style;
        bool on, light, enabled;
        juce::uint32 text;
    };

    // The disabled state outranks the others: a mode button that is on and asks for light text is
    // still dark once disabled. Where enabled, either being on or the light flag is enough for
    // light text in mode style.
    const Case cases[] {
        { Style::mode, true, false, true, lightText },     { Style::mode, false, false, true, darkText },
        { Style::mode, false, true, true, lightText },     { Style::mode, true, true, false, darkText },
        { Style::flat, false, false, true, 0xFFFFFFFF },   { Style::flat, false, true, false, darkText },
        { Style::blend, false, false, true, darkText },    { Style::blend, true, false, true, lightText },
        { Style::blend, true, true, false, darkText },     { Style::standard, false, true, true, lightText },
        { Style::standard, false, false, true, darkText }, { Style::standard, true, true, false, darkText },
    };

    for (const auto& c : cases)
    {
        // Each case gets a fresh button, so no style or property carries over from the one before.
        auto button = makeButton ("MM");
        if (c.style == Style::mode)
            button->getProperties().set ("role", "mode");
        if (c.style == Style::flat)
            button->setFlatStyle();
        if (c.style == Style::blend)
            button->setBlendStyle();
        button->setToggleState (c.on, juce::dontSendNotification);
        button->setLightText (c.light);
        button->setEnabled (c.enabled);

        const auto picture = render (*button);
        // The extreme pixel is the text only if the fill lies on the other side of it. For a
        // disabled flat button that holds narrowly: the text is 1C per channel, the fill 2D.
        const auto found = c.text == darkText ? extremes (picture).darkest : extremes (picture).lightest;
        // Within one step per channel: blending a glyph's edges over the fill rounds down.
        const juce::Colour expected { c.text };
        // For an expected red of F2, a found F1 passes and F0 does not.
        const auto near = std::abs (found.getRed() - expected.getRed()) <= 1
                          && std::abs (found.getGreen() - expected.getGreen()) <= 1
                          && std::abs (found.getBlue() - expected.getBlue()) <= 1;
        EXPECT_TRUE (near) << found.toDisplayString (true) << " instead of " << expected.toDisplayString (true)
                           << ", style " << (int) c.style << " on " << c.on << " light " << c.light << " enabled "
                           << c.enabled;
    }
}

TEST (BarButton, FlatButtonBlendsTowardsItsHoverColourOnlyWhenAskedTo)
{
    ScopedManualClock time;

    auto plain = makeButton ({});
    plain->setFlatStyle();
    highlightFully (*plain, time.clock);
    EXPECT_EQ (render (*plain).getPixelAt (60, 22).getARGB(), 0xFF2D2D2Du) << "no hover colour, no tint: no change";

    // The highlight is still full from before, so enabling the tint shows at the next render
    // without another animation.
    plain->enableHoverTint();
    EXPECT_EQ (render (*plain).getPixelAt (60, 22).getARGB(), accent) << "the tint alone blends to the accent";

    const auto on = makeToggleColours (true);
    auto toggle = makeButton ({});
    toggle->setFlatStyle();
    toggle->setCustomColours (on.fill, on.text);
    // The property value takes a signed int, so the cast keeps the same 32 bits of the colour,
    // whose top alpha bit makes the number negative.
    toggle->getProperties().set ("hoverARGB", (int) on.hover.getARGB());
    EXPECT_EQ (render (*toggle).getPixelAt (60, 22), on.fill);

    highlightFully (*toggle, time.clock);
    EXPECT_EQ (render (*toggle).getPixelAt (60, 22), on.hover);

    // The highlight is still at its full value here; only the painting ignores it.
    toggle->setEnabled (false);
    EXPECT_EQ (render (*toggle).getPixelAt (60, 22), on.fill) << "a disabled button does not react to hover";
}

TEST (BarButton, HighlightReversesSmoothlyFromWhereverItHadGot)
{
    ScopedManualClock time;
    auto button = makeButton ("KICK");
    ControlDriver driver { *button };
    ASSERT_TRUE (driver.hasPeer());

    driver.move ({ 60.0f, 22.0f });
    // 60 / 250 is 0.24, and the smoothstep 3t² - 2t³ gives 0.1728 - 0.0276 = 0.1452.
    time.clock.advance (60);
    button->timerCallback();
    const auto reached = button->getHighlight();
    EXPECT_NEAR (reached, 0.1452f, 1.0e-4f); // smoothstep at 60 / 250

    // The clock stands still across the leave, so any difference in the highlight would be a jump.
    driver.leave();
    button->timerCallback();
    EXPECT_FLOAT_EQ (button->getHighlight(), reached) << "leaving starts the fall where the rise had got to";

    // The fall takes the full 250 ms however low it starts. Half of that is t = 0.5, where the
    // smoothstep is also 0.5, so half of the height reached remains.
    time.clock.advance (125);
    button->timerCallback();
    EXPECT_NEAR (button->getHighlight(), reached * 0.5f, 1.0e-5f);

    time.clock.advance (125);
    button->timerCallback();
    EXPECT_EQ (button->getHighlight(), 0.0f);
}

TEST (BarButton, LockedHighlightStaysWhenTheMouseLeaves)
{
    ScopedManualClock time;
    auto button = makeButton ("<");
    ControlDriver driver { *button };

    button->setHighlightLocked (true);
    driver.move ({ 10.0f, 10.0f });
    driver.leave();
    // Longer than the 250 ms of the animation, so a fall set off by the leave would be complete by
    // now.
    time.clock.advance (300);
    button->timerCallback();
    EXPECT_EQ (button->getHighlight(), 1.0f);

    // The default style rings a fully highlighted button in white.
    EXPECT_EQ (render (*button).getPixelAt (60, 0).getARGB(), 0xFFFFFFFFu);

    // The pointer has already left, so unlocking by itself has to start the fall.
    button->setHighlightLocked (false);
    time.clock.advance (300);
    button->timerCallback();
    EXPECT_EQ (button->getHighlight(), 0.0f);
}

TEST (BarButton, PresetDisplayKeepsALongNameClearOfItsEdges)
{
    const auto longName = juce::String ("Snare Natural Decay With A Long Name");

    auto display = makeButton (longName, 140, 30);
    display->setFont (EmbeddedFonts::mediumFont (14.0f));
    display->setFlatStyle();
    display->getProperties().set ("isPresetDisplay", true);

    auto plain = makeButton (longName, 140, 30);
    plain->setFont (EmbeddedFonts::mediumFont (14.0f));
    plain->setFlatStyle();

    // Half brightness separates the light text from the dark flat fill.
    const auto textInColumns = [] (const juce::Image& picture, int from, int to)
    {
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = from; x < to; ++x)
                if (picture.getPixelAt (x, y).getPerceivedBrightness() > 0.5f)
                    return true;
        return false;
    };

    const auto padded = render (*display);
    keepPicture (padded, "barbutton-preset-display");
    // On a button 140 wide these are the eight outermost columns at each side.
    EXPECT_FALSE (textInColumns (padded, 0, 8));
    EXPECT_FALSE (textInColumns (padded, 132, 140));
    // This control case proves that the name is long enough to reach the edge; a shorter one would
    // pass the two checks above without any padding.
    EXPECT_TRUE (textInColumns (render (*plain), 0, 8)) << "without the property the text runs to the edge";
}

// A preset path restored from a host can be of any length. The display paints what fits, with its ellipsis, exactly
// as it paints the beginning of that text, and so at the cost of what it shows.
TEST (BarButton, AnEndlessTextPaintsAsItsVisibleBeginningDoes)
{
    // 5 characters plus 12000 times 14, which makes 168005.
    const auto endless = "Kick " + juce::String::repeatedString ("Natural Decay ", 12000);

    const auto picture = [] (const juce::String& text, bool presetDisplay)
    {
        auto button = makeButton (text, 180, 30);
        button->setFont (EmbeddedFonts::mediumFont (14.0f));
        button->setFlatStyle();
        button->getProperties().set ("isPresetDisplay", presetDisplay);
        return render (*button);
    };

    const auto samePixels = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        // The loops cover only the size of the first image, so a larger second one is caught here.
        return a.getBounds() == b.getBounds();
    };

    for (const bool presetDisplay : { true, false })
    {
        const auto whole = picture (endless, presetDisplay);
        keepPicture (whole, presetDisplay ? "barbutton-endless-preset-display" : "barbutton-endless");
        // 300 characters are still far more than 180 pixels can show, so both texts are cut off
        // with an ellipsis at the same place.
        EXPECT_TRUE (samePixels (whole, picture (endless.substring (0, 300), presetDisplay))) << presetDisplay;
        // The counterpart: the comparison is able to fail, and more than the first word gets
        // painted.
        EXPECT_FALSE (samePixels (whole, picture ("Kick", presetDisplay))) << presetDisplay;
    }
}

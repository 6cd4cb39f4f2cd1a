/*
 * Steps four small controls by hand instead of letting a message loop run their timers: a test
 * calls timerCallback itself, and for the hitbox button it first advances a manual clock. The
 * results are checked through state, such as alpha, visibility and hover, and through single
 * pixels of a rendered picture. The overlay measures its fades in ticks, while the button reads
 * the clock, so the clock has to move before the button's callback. Mouse input goes through a
 * ControlDriver built on the outermost component.
 */
#include "toolkit/ControlDriver.h"
#include "toolkit/controls/EphemeralOverlay.h"
#include "toolkit/controls/InfoPanel.h"
#include "toolkit/controls/KorvelPanelToggleHitboxButton.h"
#include "toolkit/controls/LearnProgressBar.h"

#include <gtest/gtest.h>

using namespace testing_toolkit;

namespace
{
// Both are opaque ARGB values, so a pixel of the rendered bar can be compared exactly.
constexpr juce::uint32 track = 0xFF2D2D2D, accent = 0xFFD368AC;

// Steps the fade without waiting; the expected values below take one tick as 1/60 s.
void tick (EphemeralOverlay& overlay, int ticks = 1)
{
    for (int i = 0; i < ticks; ++i)
        overlay.timerCallback();
}
} // namespace

TEST (EphemeralOverlay, FadingOutAnOverlayThatShowsNothingHidesItAtOnce)
{
    EphemeralOverlay hidden;
    hidden.fadeOut();
    EXPECT_FALSE (hidden.isVisible());
    EXPECT_FALSE (hidden.isAnimating());

    EphemeralOverlay faint;
    faint.setVisible (true);
    // Less than half of 1/255, so the overlay counts as showing nothing although it is visible,
    // and fadeOut has to hide it without starting an animation.
    faint.setAlpha (0.001f);
    faint.fadeOut();
    EXPECT_FALSE (faint.isVisible());
    EXPECT_FALSE (faint.isAnimating());
    EXPECT_EQ (faint.getAlpha(), 0.0f);
}

TEST (EphemeralOverlay, FadeInRisesOverAQuarterSecondAndASecondCallDoesNotRestartIt)
{
    EphemeralOverlay overlay;
    overlay.fadeIn (0.8f);
    EXPECT_TRUE (overlay.isVisible());

    tick (overlay, 5);
    const auto afterFive = overlay.getAlpha();
    // Five ticks are 83 ms of the 250 ms rise, a third of the way, which gives about 0.267. The
    // tolerance is one step of the 8 bits in which a component keeps its alpha.
    EXPECT_NEAR (afterFive, 0.8f * (5.0f / 60.0f) / 0.25f, 1.0f / 255.0f);

    // Had this call restarted the rise, the next tick would show about 0.053 instead of 0.32.
    overlay.fadeIn (0.8f);
    tick (overlay);
    EXPECT_NEAR (overlay.getAlpha(), 0.8f * (6.0f / 60.0f) / 0.25f, 1.0f / 255.0f) << "the rise went on";

    tick (overlay, 9); // 15 ticks make the quarter second
    EXPECT_NEAR (overlay.getAlpha(), 0.8f, 1.0f / 255.0f);
    EXPECT_FALSE (overlay.isAnimating()) << "a fade-in holds its target";
    EXPECT_TRUE (overlay.isVisible());

    // Fading out from there falls from where it is and hides at the end.
    overlay.fadeOut();
    tick (overlay, 15);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
}

TEST (EphemeralOverlay, TwoPulsesShowTwoFlashesOfFourTicksUpAndSixteenDown)
{
    EphemeralOverlay overlay;
    // Sets up the pulse field by field and starts the timer directly. Each phase ends on the first
    // tick that reaches its length: 60 ms take 3.6 ticks, so 4, and 260 ms take 15.6, so 16.
    overlay.mode = EphemeralOverlay::pulseMode;
    overlay.fadeInMs = 60;
    overlay.fadeOutMs = 260;
    overlay.targetAlpha = 0.5f;
    overlay.pulseCount = 2;
    overlay.fromAlpha = 0.0f;
    overlay.elapsed = 0.0f;
    overlay.fadingOut = 0;
    overlay.setAlpha (0.0f);
    overlay.setVisible (true);
    overlay.startAnimation();

    std::vector<float> alphas;
    // The limit of 60 ends the loop even if the animation never stops.
    for (int i = 0; i < 60 && overlay.isAnimating(); ++i)
    {
        tick (overlay);
        // Hidden is recorded as -1, because an alpha of 0 also occurs while the overlay is still
        // visible.
        alphas.push_back (overlay.isVisible() ? overlay.getAlpha() : -1.0f);
    }

    ASSERT_EQ (alphas.size(), 40u) << "two pulses of 4 + 16 ticks";
    EXPECT_NEAR (alphas[3], 0.5f, 1.0f / 255.0f) << "the first peak at the 4th tick";
    EXPECT_LT (alphas[2], alphas[3]);
    // Near 0 rather than -1, so the overlay stays visible between the two pulses.
    EXPECT_NEAR (alphas[19], 0.0f, 1.0f / 255.0f) << "the first fall ends at the 20th tick";
    EXPECT_NEAR (alphas[23], 0.5f, 1.0f / 255.0f) << "the second peak";
    EXPECT_EQ (alphas[39], -1.0f) << "hidden at the end";
    EXPECT_FALSE (overlay.isVisible());
}

TEST (EphemeralOverlay, ClicksPassThroughToWhatIsUnderneath)
{
    juce::Component window;
    window.setSize (200, 100);
    juce::TextButton button { "under" };
    button.setBounds (0, 0, 200, 100);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    EphemeralOverlay overlay;
    overlay.setBounds (0, 0, 200, 100);
    window.addAndMakeVisible (button);
    // Added after the button, the overlay lies above it; addChildComponent leaves it hidden until
    // fadeIn shows it.
    window.addChildComponent (overlay);

    overlay.fadeIn (0.5f);
    ASSERT_TRUE (overlay.isVisible());

    ControlDriver driver { window };
    driver.click ({ 100.0f, 50.0f });
    EXPECT_EQ (clicks, 1);
}

TEST (EphemeralOverlay, PanelStyleNeedsAllFourCornersRounded)
{
    EphemeralOverlay overlay;
    overlay.setSize (120, 80);
    overlay.setFillColour (juce::Colour (0xFF336699));
    overlay.setUsePanelStyle();
    overlay.setAlpha (1.0f);

    // One square corner is enough to keep the flat fill colour in place of the panel drawing.
    overlay.setRoundedCorners (true, true, true, false);
    const auto plain = render (overlay);
    EXPECT_EQ (plain.getPixelAt (60, 40).getARGB(), 0xFF336699u);
    // (117, 77) lies outside a corner of radius 12 but inside a square one.
    EXPECT_EQ (plain.getPixelAt (117, 77).getARGB(), 0xFF336699u) << "the square corner is filled";
    EXPECT_EQ (plain.getPixelAt (2, 2).getAlpha(), 0) << "a rounded corner is not";

    overlay.setRoundedCorners (true, true, true, true);
    const auto panel = render (overlay);
    keepPicture (panel, "overlay-panel-style");
    EXPECT_NE (panel.getPixelAt (60, 40).getARGB(), 0xFF336699u) << "drawn as a raised panel";
    EXPECT_EQ (panel.getPixelAt (117, 77).getAlpha(), 0);
}

TEST (LearnProgressBar, ShowsTheTrackUntilThereIsProgressAndIsFullyPinkAtTheEnd)
{
    LearnProgressBar bar;
    bar.setSize (200, 24);

    // A fifth of a pixel on a bar 200 wide, so even the left end must still show the track.
    bar.progress = 0.001f;
    const auto start = render (bar);
    EXPECT_EQ (start.getPixelAt (3, 12).getARGB(), track);
    EXPECT_EQ (start.getPixelAt (100, 12).getARGB(), track);

    bar.progress = 0.5f;
    const auto half = render (bar);
    EXPECT_EQ (half.getPixelAt (50, 12).getARGB(), accent);
    EXPECT_EQ (half.getPixelAt (150, 12).getARGB(), track);

    bar.progress = 1.0f;
    const auto full = render (bar);
    keepPicture (full, "learn-bar-full");
    // 196 mirrors 3, so both ends of the bar are checked as well as the middle.
    for (const auto x : { 3, 100, 196 })
        EXPECT_EQ (full.getPixelAt (x, 12).getARGB(), accent) << x;
}

TEST (InfoPanel, IsARaisedPanelWithRoundedCorners)
{
    InfoPanel panel;
    panel.setSize (240, 288);
    const auto picture = render (panel);
    keepPicture (picture, "info-panel");

    EXPECT_EQ (picture.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_GT (picture.getPixelAt (120, 144).getAlpha(), 200);
    EXPECT_LT (picture.getPixelAt (120, 144).getBrightness(), 0.15f) << "a dark body";
}

TEST (KorvelPanelToggleHitboxButton, DarkensWhileTheMouseIsOverItAndAClickLeavesThatAlone)
{
    ScopedManualClock time;
    KorvelPanelToggleHitboxButton hitbox { "KorvelPanelToggleHitbox" };
    hitbox.setSize (128, 64);
    int clicks = 0;
    hitbox.onClick = [&] { ++clicks; };
    ControlDriver driver { hitbox };

    driver.move ({ 60.0f, 30.0f });
    // The whole 250 ms pass in one step, so a single callback brings the hover to its end.
    time.clock.advance (250);
    hitbox.timerCallback();
    EXPECT_FLOAT_EQ (hitbox.getHover(), 1.0f);

    driver.click ({ 60.0f, 30.0f });
    time.clock.advance (250);
    hitbox.timerCallback();
    EXPECT_EQ (clicks, 1);
    EXPECT_FLOAT_EQ (hitbox.getHover(), 1.0f);

    driver.leave();
    // 100 of 250 ms is 0.4 of the fall; the 150 ms further down complete it.
    time.clock.advance (100);
    hitbox.timerCallback();
    EXPECT_NEAR (hitbox.getHover(), 1.0f - 0.352f, 1.0e-4f); // smoothstep at 0.4 is 0.352
    time.clock.advance (150);
    hitbox.timerCallback();
    EXPECT_FLOAT_EQ (hitbox.getHover(), 0.0f);
}

/*
 * Tests a knob that can be dragged, or double-clicked to type a value into a field laid over it.
 * Reading and showing text are checked with tables that pair a knob's range, suffix and property
 * flags with an input and its result. The editing tests open the field, type, and leave it by key,
 * click or direct call, then let the message loop run where work is deferred. Fading runs on a
 * manual clock with the timer callback called by hand, and the drag tests derive each value from
 * the distance in pixels.
 */
#include "toolkit/controls/InteractiveSlider.h"
#include "toolkit/ControlDriver.h"

#include <gtest/gtest.h>

using namespace testing_toolkit;

namespace
{
// The flags are names of component properties that makeKnob sets to true. The strings are held as
// plain pointers, so they have to be literals or otherwise outlive the setup.
struct KnobSetup
{
    double minimum = 0.0, maximum = 5000.0;
    const char* suffix = "";
    std::vector<const char*> flags {};
};

std::unique_ptr<InteractiveSlider> makeKnob (const KnobSetup& setup)
{
    auto knob = std::make_unique<InteractiveSlider>();
    knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob->setRange (setup.minimum, setup.maximum);
    knob->setTextValueSuffix (setup.suffix);
    for (const auto* flag : setup.flags)
        knob->getProperties().set (flag, true);
    // White text, so that the value stands out where a test compares pixels.
    knob->setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    // The centre is then (48, 48), where the tests click and where the value is written.
    knob->setSize (96, 96);
    return knob;
}

const KnobSetup plain {};
// The range goes up to 10000 so that a typed "8.2s" fits as 8200 without being clamped.
const KnobSetup milliseconds { 0.0, 10000.0, "ms", { "allowSecondSuffixInput" } };
const KnobSetup millisecondsStrict { 0.0, 5000.0, "ms" };
const KnobSetup decibels { -100.0, 100.0, "" };
const KnobSetup percent { 0.0, 1.0, "", { "percentDisplay" } };
const KnobSetup percentSuffixed { 0.0, 1.0, "%", { "percentDisplay" } };
const KnobSetup whole { 0.0, 100.0, "", { "integerDisplay" } };

constexpr double untouched = 42.0; // the value a rejected text leaves in place
} // namespace

TEST (InteractiveSlider, TypedTextIsReadAsTheKnobExpects)
{
    // The setup is held by reference, which works because the table names only constants that live
    // for the whole program.
    struct Case
    {
        const KnobSetup& knob;
        const char* typed;
        double expected;
    };

    // Times 100, the binary value of 8.2 comes to 819.9999999999999, so cutting it there would
    // give 8.19; 1.15 and 0.29 fall short in the same way. The cut is made after the unit is
    // converted: "1.2345s" becomes 1234.5, whereas two decimals of a second would leave 1230.
    const Case cases[] {
        { plain, "250", 250.0 },
        { plain, "  250  ", 250.0 },
        { plain, "+3", 3.0 },
        { milliseconds, "250ms", 250.0 },
        { milliseconds, "250 ms", 250.0 },
        { milliseconds, "250 MS", 250.0 },
        { milliseconds, "1.5s", 1500.0 },
        { milliseconds, "1.5 s", 1500.0 },
        { milliseconds, "1.5S", 1500.0 },
        { millisecondsStrict, "1.5s", untouched }, // seconds only where the knob allows them
        { plain, "250ms", untouched },             // only the knob's own suffix is understood
        { decibels, "12.349", 12.34 },             // a third decimal is cut, not rounded
        { decibels, "-12.349", -12.34 },
        { decibels, "0,5", 0.5 },
        { decibels, "8.2", 8.2 }, // two decimals or fewer are taken exactly as typed
        { decibels, "1.15", 1.15 },
        { decibels, "-8.2", -8.2 },
        { decibels, "0.29", 0.29 },
        { decibels, "99.99", 99.99 },
        { milliseconds, "8.2s", 8200.0 },
        { milliseconds, "1.2345s", 1234.5 },
        { percent, "50%", 0.5 },
        { percent, "50", 0.5 },
        { percent, "12.34", 0.1234 }, // the percentage keeps its two decimals
        { percent, "12.345", 0.1234 },
        { percentSuffixed, "50%", 0.5 },
        { whole, "12.5", 12.0 }, // whole numbers round halves to even
        { whole, "13.5", 14.0 },
        { plain, "99999", 5000.0 }, // clamped to the range
        { decibels, "-1000", -100.0 },
        { plain, "1e3", untouched },
        { plain, "1 000", untouched },
        { plain, "1.000,5", untouched },
        { plain, "+-3", untouched },
        { plain, "3-", untouched },
        { plain, ".", untouched },
        { plain, "", untouched },
        { plain, "%", untouched },
        { plain, "abc", untouched },
    };

    for (const auto& c : cases)
    {
        auto knob = makeKnob (c.knob);
        // A knob with the range 0 to 1 starts at 0.42, as 42 would be clamped to 1.
        knob->setValue (c.knob.minimum < 0.0 || c.knob.maximum > 1.0 ? untouched : 0.42);
        const auto before = knob->getValue();
        // In the table 42 marks a rejected text, so it cannot also serve as the result of a text
        // that is accepted.
        const auto expected = c.expected == untouched ? before : c.expected;
        // The call only returns a value and does not move the knob; for a text it cannot read it
        // returns the knob's present value.
        EXPECT_DOUBLE_EQ (knob->getValueFromText (c.typed), expected) << "typed \"" << c.typed << "\"";
    }
}

TEST (InteractiveSlider, ValueIsShownAsTheKnobExpects)
{
    struct Case
    {
        // Held by value here, since several rows build their setup in place and a reference to it
        // would dangle once the table is built.
        KnobSetup knob;
        double value = 0.0;
        const char* shown = nullptr;
    };

    // The unit is chosen after rounding: 999.5 becomes 1000 and so shows as "1s", while 999.4
    // stays "999ms". Halves go to the even neighbour, so 1.5 s and 2.5 s both show as "2s". "MAX"
    // replaces the number only at the minimum itself, and a value that rounds to zero loses its
    // minus sign.
    const Case cases[] {
        { percent, 0.5, "50.00" },
        { { 0.0, 1.0, "", { "percentDisplay", "integerDisplay" } }, 0.5, "50" },
        { percentSuffixed, 0.5, "50.00%" },
        { { 0.0, 1.0, "%", { "percentDisplay", "integerDisplay" } }, 0.5, "50%" },
        { { 0.0, 5.0, "", { "percentDisplay" } }, 0.5, "0.50" }, // not a 0 ... 1 range: no percent
        { { -120.0, 0.0, " dB", { "showMaxAtMinimum", "integerDisplay", "percentDisplay" } }, -120.0, "MAX" },
        { { -120.0, 0.0, " dB", { "showMaxAtMinimum" } }, -119.5, "-119.50 dB" },
        { { 0.0, 5000.0, "ms", { "showSecondsAt1000ms", "integerDisplay" } }, 999.4, "999ms" },
        { { 0.0, 5000.0, "ms", { "showSecondsAt1000ms", "integerDisplay" } }, 999.5, "1s" },
        { { 0.0, 5000.0, "ms", { "showSecondsAt1000ms" } }, 1499.0, "1s" },
        { { 0.0, 5000.0, "ms", { "showSecondsAt1000ms" } }, 1500.0, "2s" },
        { { 0.0, 5000.0, "ms", { "showSecondsAt1000ms" } }, 2500.0, "2s" },
        { whole, 2.5, "2" },
        { decibels, -0.001, "0.00" },
        { decibels, 12.345678, "12.35" },
    };

    for (const auto& c : cases)
    {
        auto knob = makeKnob (c.knob);
        EXPECT_EQ (knob->getTextFromValue (c.value), juce::String (c.shown)) << "value " << c.value;
    }
}

TEST (InteractiveSlider, DoubleClickOpensAnEmptyFieldAndReturnAppliesTheTypedValue)
{
    auto knob = makeKnob (milliseconds);
    // Set silently and before the callback is installed, so the list below records only what the
    // edit causes.
    knob->setValue (100.0, juce::dontSendNotification);
    std::vector<double> notified;
    knob->onValueChange = [&] { notified.push_back (knob->getValue()); };

    ControlDriver driver { *knob };
    ASSERT_TRUE (driver.hasPeer());

    driver.doubleClick ({ 48.0f, 48.0f });
    ASSERT_TRUE (knob->isEditing());
    // The pointer is good only while the field is open; Return closes the field, and it is deleted
    // later.
    auto* field = knob->getInlineEditor();
    ASSERT_NE (field, nullptr);
    EXPECT_TRUE (field->getText().isEmpty()) << "the old value is not put into the field";
    EXPECT_DOUBLE_EQ (knob->getValue(), 100.0) << "the double-click does not reset the knob";
    EXPECT_TRUE (field->hasKeyboardFocus (false));

    keepPicture (render (*knob), "knob-inline-field-open");

    driver.type ("1.5s");
    EXPECT_TRUE (notified.empty()) << "nothing is applied while typing";
    EXPECT_TRUE (driver.key (juce::KeyPress { juce::KeyPress::returnKey }));

    EXPECT_DOUBLE_EQ (knob->getValue(), 1500.0);
    // The message loop has not run since the key press, so a change sent asynchronously would
    // still be missing here.
    ASSERT_EQ (notified.size(), 1u) << "one synchronous change, so an attached parameter follows at once";
    EXPECT_FALSE (knob->isEditing());
    EXPECT_EQ (knob->getInlineEditor(), nullptr);
    EXPECT_EQ (knob->getNumChildComponents(), 0) << "the closed field has left the knob";
    EXPECT_FLOAT_EQ (knob->getValueAlpha(), 1.0f) << "the new value is shown";

    deliverPendingMessages(); // the closed field is deleted on a later turn of the loop
}

TEST (InteractiveSlider, EscapeOrAClickElsewhereRestoresTheValueFromBeforeTheEdit)
{
    for (const auto leaveBy : { "escape", "click outside" })
    {
        // The window is wider than the 96-pixel knob, which leaves room at (250, 60) for a click
        // that misses it.
        juce::Component window;
        window.setSize (300, 120);
        auto knob = makeKnob (decibels);
        // This is the value the knob remembers when the field opens. Three results can be told
        // apart at the end: 3 as typed, 12 from outside and -6 from before.
        knob->setValue (-6.0);
        window.addAndMakeVisible (*knob);
        ControlDriver driver { window };

        driver.doubleClick ({ 48.0f, 48.0f });
        ASSERT_TRUE (knob->isEditing()) << leaveBy;
        driver.type ("3");

        // Something else moves the knob while the field is open, say host automation.
        knob->setValue (12.0);

        // Compared as a juce::String, so the text decides and not the address of the literal.
        if (juce::String (leaveBy) == "escape")
            driver.key (juce::KeyPress { juce::KeyPress::escapeKey });
        else
            driver.click ({ 250.0f, 60.0f });

        // Closing may be finished only when the loop turns, so both ways out are judged after it
        // has.
        deliverPendingMessages();
        EXPECT_FALSE (knob->isEditing()) << leaveBy;
        EXPECT_DOUBLE_EQ (knob->getValue(), -6.0) << leaveBy;
    }
}

// Under a window manager that takes the focus from the plug-in's window at each click on it, the framework takes it
// back and hands it to the control that held it before, even where the field has taken it since. The keys that
// arrive with the focus, before the message loop turns, are the field's too.
TEST (InteractiveSlider, TheFieldOutlivesTheWindowLosingAndRegainingTheFocus)
{
    juce::Component window;
    window.setSize (300, 120);
    auto knob = makeKnob (milliseconds);
    knob->setValue (50.0);
    juce::TextButton other;
    other.setBounds (200, 40, 80, 40);
    window.addAndMakeVisible (*knob);
    window.addAndMakeVisible (other);
    ControlDriver driver { window };
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    // Gives the focus to another control first, the one the framework will hand it back to when
    // the window regains it.
    other.grabKeyboardFocus();

    // The focus is lost before the double-click, so the field opens and takes it while the window
    // is without it.
    peer->handleFocusLoss();
    driver.doubleClick ({ 48.0f, 48.0f });
    ASSERT_TRUE (knob->isEditing());
    peer->handleFocusGain();
    // Typed before the loop turns: the field has to have the focus back by then, or this digit
    // goes to the button.
    driver.type ("2");
    deliverPendingMessages();

    // And once more with the field open, as the next click in it does.
    peer->handleFocusLoss();
    // This time the loop turns between loss and gain, so anything the field puts off on losing the
    // focus runs while the window is still without it.
    deliverPendingMessages();
    peer->handleFocusGain();
    driver.type ("5");
    deliverPendingMessages();

    ASSERT_TRUE (knob->isEditing());
    driver.type ("0");
    driver.key (juce::KeyPress { juce::KeyPress::returnKey });
    // The digits 2, 5 and 0 were typed at three different moments. A lost one would give 50, 20 or
    // 25 instead.
    EXPECT_DOUBLE_EQ (knob->getValue(), 250.0);
    EXPECT_FALSE (knob->isEditing());
    deliverPendingMessages();
}

TEST (InteractiveSlider, UnreadableTextClosesTheFieldAndKeepsTheValue)
{
    auto knob = makeKnob (plain);
    knob->setValue (250.0);
    ControlDriver driver { *knob };

    driver.doubleClick ({ 48.0f, 48.0f });
    // The table of typed texts lists this one as rejected, so Return has nothing to apply.
    driver.type ("1e3");
    driver.key (juce::KeyPress { juce::KeyPress::returnKey });

    EXPECT_FALSE (knob->isEditing());
    EXPECT_DOUBLE_EQ (knob->getValue(), 250.0);
}

TEST (InteractiveSlider, DismissingClosesTheFieldAtOnceWithoutApplying)
{
    auto knob = makeKnob (plain);
    knob->setValue (250.0);
    ControlDriver driver { *knob };

    driver.doubleClick ({ 48.0f, 48.0f });
    driver.type ("900");
    // Moves the knob while the field is open, so that the typed 900, the earlier 250 and the
    // current 300 lead to different results. Escape would go back to 250; dismissing leaves 300.
    knob->setValue (300.0);
    knob->dismissInlineEditor();

    EXPECT_FALSE (knob->isEditing());
    // The message loop has not run, so the field must have left the knob within the call itself.
    EXPECT_EQ (knob->getNumChildComponents(), 0);
    EXPECT_DOUBLE_EQ (knob->getValue(), 300.0) << "neither the typed value nor the old one is set";
}

TEST (InteractiveSlider, ValueTextShowsOnPressStaysTwoAndAHalfSecondsAndFadesInHalfASecond)
{
    ScopedManualClock time;
    auto knob = makeKnob (plain);
    knob->setValue (1234.0);
    ControlDriver driver { *knob };

    // Taken before any press, as the picture without a value. Setting the value from code has not
    // made it visible.
    const auto blank = render (*knob);
    EXPECT_FLOAT_EQ (knob->getValueAlpha(), 0.0f) << "a knob never touched shows no value";

    driver.press ({ 48.0f, 48.0f });
    EXPECT_FLOAT_EQ (knob->getValueAlpha(), 1.0f);
    const auto shown = render (*knob);
    keepPicture (shown, "knob-value-shown");
    EXPECT_NE (shown.getPixelAt (48, 48), blank.getPixelAt (48, 48)) << "the value is written over the middle";

    driver.release ({ 48.0f, 48.0f });
    EXPECT_FLOAT_EQ (knob->getValueAlpha(), 1.0f);

    // The clock has not moved since the release, so this call marks time zero of the fade and the
    // alpha is still 1.
    knob->timerCallback(); // the 2.5 s wait is over: the fade starts now
    EXPECT_FLOAT_EQ (knob->getValueAlpha(), 1.0f);

    // The fade is linear over 500 ms, so 250 ms leave exactly half.
    time.clock.advance (250);
    knob->timerCallback();
    EXPECT_NEAR (knob->getValueAlpha(), 0.5f, 1.0e-6f);

    time.clock.advance (250);
    knob->timerCallback();
    EXPECT_FLOAT_EQ (knob->getValueAlpha(), 0.0f);

    // A new press in the middle of a fade shows the value in full again.
    driver.press ({ 48.0f, 48.0f });
    EXPECT_FLOAT_EQ (knob->getValueAlpha(), 1.0f);
}

TEST (InteractiveSlider, AlwaysShownValueNeverFades)
{
    auto knob = makeKnob (plain);
    knob->setValue (1234.0);
    // Rendered before the flag is set; otherwise both pictures would contain the value and the
    // comparison would fail.
    const auto blank = render (*knob);

    knob->alwaysShowValue = true;
    EXPECT_NE (render (*knob).getPixelAt (48, 48), blank.getPixelAt (48, 48)) << "shown before any touch";

    ControlDriver driver { *knob };
    driver.click ({ 48.0f, 48.0f });
    // On an ordinary knob this call after a click would begin the fade.
    knob->timerCallback();
    EXPECT_NE (render (*knob).getPixelAt (48, 48), blank.getPixelAt (48, 48));
}

TEST (InteractiveSlider, ShiftDragsEightTimesFiner)
{
    auto coarse = makeKnob ({ 0.0, 1.0 });
    auto fine = makeKnob ({ 0.0, 1.0 });

    {
        // Each driver has a block of its own, so the first is gone before the second one starts on
        // the other knob.
        ControlDriver driver { *coarse };
        driver.drag ({ 48.0f, 80.0f }, { 48.0f, 30.0f });
    }
    {
        ControlDriver driver { *fine };
        driver.drag ({ 48.0f, 80.0f }, { 48.0f, 30.0f }, juce::ModifierKeys::shiftModifier);
    }

    // 50 pixels up: a tenth of the 500-pixel throw, or an eightieth of the 4000-pixel one.
    EXPECT_NEAR (coarse->getValue(), 0.1, 1.0e-9);
    EXPECT_NEAR (fine->getValue(), 0.0125, 1.0e-9);
}

TEST (InteractiveSlider, ShiftChangedDuringADragMovesOnFromTheValueReached)
{
    auto knob = makeKnob ({ 0.0, 1000.0 });
    ControlDriver driver { *knob };
    const auto held = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    // The same left button with Shift added, so switching between the two during the drag changes
    // only the key.
    const auto fine = held.withFlags (juce::ModifierKeys::shiftModifier);

    driver.move ({ 48.0f, 80.0f });
    driver.press ({ 48.0f, 80.0f }, held);
    // A further press call with the button still held acts as a drag step. Ten steps of 5 pixels
    // lead from 80 up to 30.
    for (int y = 75; y >= 30; y -= 5)
        driver.press ({ 48.0f, (float) y }, held);
    ASSERT_NEAR (knob->getValue(), 100.0, 1.0e-9); // 50 of the 500 pixels of the whole range

    // One pixel with Shift is a 4000th of the range; ten more without it, a 50th.
    driver.press ({ 48.0f, 29.0f }, fine);
    // 1000 / 4000 is 0.25 for the one pixel. If the finer scale were applied to the whole drag
    // from its start, 51 pixels would give 12.75 and the knob would jump back.
    EXPECT_NEAR (knob->getValue(), 100.25, 1.0e-9);
    driver.press ({ 48.0f, 19.0f }, held);
    // Ten pixels at 1000 / 500 add 20 to the 100.25 already reached, so what was moved with Shift
    // is kept.
    EXPECT_NEAR (knob->getValue(), 120.25, 1.0e-9);
    driver.release ({ 48.0f, 19.0f });
}

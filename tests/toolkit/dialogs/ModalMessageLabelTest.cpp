/*
 * Checks where a message label places its text and how it scrolls when the text is too tall. Each
 * test sets up a label without a window, then reads its scroll state or measures the rows of text
 * in a rendered picture.
 */
#include "toolkit/dialogs/ModalMessageLabel.h"
#include "toolkit/ControlDriver.h"
#include "toolkit/look/EmbeddedFonts.h"

#include <gtest/gtest.h>

namespace
{
using korvel::ui::ModalMessageLabel;

void setUp (ModalMessageLabel& label, const juce::String& text, int width, int height)
{
    // Font and width decide the wrapping, and with it whether the text fits.
    label.setFont (EmbeddedFonts::mediumFontNoFallback (16.0f));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setSize (width, height);
    label.setText (text, juce::dontSendNotification);
}

// The first and last rows that hold any of the text's pixels.
std::pair<int, int> inkRows (const juce::Image& image)
{
    // -1 means that no text was found. The columns at the right edge are left out, so a scroll bar
    // there does not count as text.
    auto first = -1, last = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth() - ModalMessageLabel::textColumnInset; ++x)
            if (image.getPixelAt (x, y).getAlpha() > 100)
            {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    return { first, last };
}

TEST (ModalMessageLabel, AShortMessageSitsInTheMiddleOfATallLabel)
{
    ModalMessageLabel label;
    setUp (label, "Factory presets cannot be deleted.", 452, 200);
    EXPECT_FALSE (label.isScrollBarShown());

    const auto [first, last] = inkRows (testing_toolkit::render (label));
    ASSERT_GE (first, 0);
    // The middle of the text's rows should be near 100, half of the height of 200.
    EXPECT_NEAR ((first + last) / 2.0, 100.0, 3.0);
}

TEST (ModalMessageLabel, ATallMessageScrollsByWheelStepsAndReturnsToTheTopWhenItChanges)
{
    juce::String text;
    for (int i = 0; i < 40; ++i)
        text << "Every line of this message is long enough to wrap once or twice. ";

    ModalMessageLabel label;
    setUp (label, text, 452, 120);
    ASSERT_TRUE (label.isScrollBarShown());
    EXPECT_GT (label.getRequiredHeight (452), 400);

    juce::MouseWheelDetails wheel {};
    // A negative delta scrolls down, and a full unit moves the text by exactly one wheelStep.
    wheel.deltaY = -1.0f;
    label.mouseWheelMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                            0.0f, 0.0f, &label, &label, {}, {}, {}, 1, false),
                          wheel);
    EXPECT_DOUBLE_EQ (label.getScrollPosition(), ModalMessageLabel::wheelStep);

    const auto scrolled = inkRows (testing_toolkit::render (label));
    EXPECT_LE (scrolled.first, 2) << "the text fills the label from its top edge while scrolled";

    // Without the reset, a new message would open somewhere in its middle.
    label.setText (text + "And one more line.", juce::dontSendNotification);
    EXPECT_DOUBLE_EQ (label.getScrollPosition(), 0.0);
}
} // namespace

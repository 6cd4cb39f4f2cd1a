/*
 * Opens dialogs in a DialogTestWindow and checks how they answer, fade, stack and lay themselves
 * out. Showing a dialog adds a host to the window and pushes it on the overlay stack; an answer is
 * delivered at once, while the host stays until its 250 ms fade has run and is only then removed.
 * Tests advance that fade in steps on a manual clock, and collect answers in results, where 1 is
 * confirm and 0 is cancel. Pointers to a host or its content hold only until the fade that removes
 * the host.
 */
#include "toolkit/dialogs/DialogTestWindow.h"

#include <gtest/gtest.h>

namespace
{
using namespace testing_toolkit;
using KorDialog::ConfirmContent;
using KorDialog::PresetNameContent;

// Short enough to leave the message box at its smallest height of 180.
const juce::String oneLine { "We couldn't load this preset. Please try again." };

// Owns the manual clock and the window for one test. The clock is declared first, so it is
// destroyed last and outlives the window, whose destructor deletes the hosts still open.
class DialogsTest : public testing::Test
{
protected:
    // With both texts left empty the dialog has a single OK button and no visible cancel button.
    void showMessage (const juce::String& confirm = {}, const juce::String& cancel = {})
    {
        KorDialog::showConfirm (&window, "Preset not loaded", oneLine, confirm, cancel,
                                [this] (int result) { results.push_back (result); });
    }

    // Takes one step of the given length, not a series of frames, so fade (250) completes a fade
    // at once.
    void fade (int ms) { advanceFades (window, clockStand.clock, ms); }

    ScopedManualClock clockStand;
    DialogTestWindow window;
    std::vector<int> results;
};

TEST_F (DialogsTest, EscapeAnswersZeroOnceAndTheDialogIsGoneAfterItsFade)
{
    showMessage ("delete", "cancel");
    auto* host = window.hosts().at (0);
    ASSERT_EQ (window.pushed, (std::vector<juce::Component*> { host }));
    fade (250);

    EXPECT_TRUE (host->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // The host still exists while it fades, so it has to consume further keys without delivering a
    // second answer.
    EXPECT_TRUE (host->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))) << "swallowed while fading out";
    EXPECT_TRUE (host->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (results, (std::vector<int> { 0 }));

    // Halfway through the 250 ms the host must still be a child of the window and on the overlay
    // stack.
    fade (125);
    ASSERT_EQ (window.hosts().size(), 1u);
    EXPECT_TRUE (window.removed.empty());

    fade (125);
    EXPECT_TRUE (window.hosts().empty());
    // The host is gone by now, so the pointer serves only as an address to compare and must not be
    // dereferenced.
    EXPECT_EQ (window.removed, (std::vector<juce::Component*> { host }));
}

// A content that leaves Return to its own fields.
struct RefusesReturn : KorDialog::KorModalContent
{
    // Needs a size of its own, since a content without one is given the default of 640 by 384.
    RefusesReturn() { setSize (300, 200); }
    bool acceptsReturnKey() override { return false; }
};

// The order matters: returnName uses the value as an index into its list of names.
enum class ContentKind
{
    accepting, // every single-line dialog
    refusing,
    plain // no dialog content at all, so nothing can say that Return answers it
};

// One combination of content and modifier, with whether Return is expected to answer the dialog.
struct ReturnCase
{
    ContentKind content;
    bool ctrl;
    bool answered;
};

// Runs without the DialogsTest fixture, so the test body sets up its own clock, window and
// results.
class ReturnKey : public testing::TestWithParam<ReturnCase>
{
};

TEST_P (ReturnKey, AnswersOneForContentsThatAcceptItAndForAnyWithCtrl)
{
    ScopedManualClock clockStand;
    DialogTestWindow window;
    std::vector<int> results;
    const auto record = [&] (juce::Component&, int result) { results.push_back (result); };
    // Builds the content for the case under test. All kinds are returned as a plain
    // juce::Component, so the host has to find out at run time whether the content has a say about
    // Return.
    const auto create = [kind = GetParam().content]() -> std::unique_ptr<juce::Component>
    {
        switch (kind)
        {
            case ContentKind::accepting:
                return std::make_unique<ConfirmContent> ("Title", oneLine, "", "");
            case ContentKind::refusing:
                return std::make_unique<RefusesReturn>();
            case ContentKind::plain:
                break;
        }
        auto plain = std::make_unique<juce::Component>();
        plain->setSize (300, 200);
        return plain;
    };

    // The empty argument leaves out the setup callback; the answer reaches record directly.
    KorDialog::presentModal<juce::Component> (&window, create, {}, record);

    const auto mods = GetParam().ctrl ? juce::ModifierKeys::ctrlModifier : 0;
    // No fade step comes first, so the key has to work while the dialog has only just opened.
    const auto consumed = window.hosts().at (0)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey, mods, 0));

    // A Return that does not answer must also be reported as not consumed; the two always go
    // together here.
    EXPECT_EQ (consumed, GetParam().answered);
    EXPECT_EQ (results, GetParam().answered ? std::vector<int> { 1 } : std::vector<int> {});
}

std::string returnName (const testing::TestParamInfo<ReturnCase>& test)
{
    // In the order of ContentKind. The names have to be unique within the suite, hence the suffix
    // for Ctrl.
    const char* kinds[] = { "Accepting", "Refusing", "Plain" };
    return kinds[(int) test.param.content] + std::string (test.param.ctrl ? "WithCtrl" : "");
}

INSTANTIATE_TEST_SUITE_P (Contents, ReturnKey,
                          testing::Values (ReturnCase { ContentKind::accepting, false, true },
                                           ReturnCase { ContentKind::refusing, false, false },
                                           ReturnCase { ContentKind::refusing, true, true },
                                           ReturnCase { ContentKind::plain, false, false },
                                           ReturnCase { ContentKind::plain, true, true }),
                          returnName);

TEST_F (DialogsTest, ASecondDialogTakesTheBackdropAtItsLevelAndTheLastOneFadesItOut)
{
    showMessage();
    fade (250);
    auto* first = window.hosts().at (0);
    ASSERT_FLOAT_EQ (first->getDim(), 1.0f);

    showMessage();
    auto* second = window.hosts().at (1);
    EXPECT_FALSE (first->ownsBackdrop());
    EXPECT_TRUE (second->ownsBackdrop());
    // 16 steps of 16 ms make 256 ms, just past the whole fade-in, and the level is checked after
    // each one.
    for (int step = 0; step < 16; ++step)
    {
        fade (16);
        ASSERT_FLOAT_EQ (second->getDim(), 1.0f) << "no flicker while the second fades in";
    }

    // Closing the newer hands the backdrop back to the older one at the same level.
    second->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (first->ownsBackdrop());
    EXPECT_FALSE (second->ownsBackdrop());
    EXPECT_FLOAT_EQ (first->getDim(), 1.0f);
    // Past 250 ms, so the second host is removed and the first one remains.
    fade (260);
    ASSERT_EQ (window.hosts().size(), 1u);

    // 55 % black over the white window.
    auto image = render (window);
    keepPicture (image, "dialog-backdrop");
    // (4, 4) lies outside the dialog box, so only the backdrop covers it: 255 * 0.45 is about 115.
    EXPECT_NEAR (image.getPixelAt (4, 4).getRed(), 255 * 0.45, 2.0);

    first->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (first->ownsBackdrop()) << "the last one fades the backdrop out with itself";
    fade (125);
    // Half the time gives half the level, and 55 % black at half strength leaves 255 * 0.725,
    // about 185.
    EXPECT_NEAR (first->getDim(), 0.5f, 1.0e-4f);
    image = render (window);
    EXPECT_NEAR (image.getPixelAt (4, 4).getRed(), 255 * (1.0 - 0.55 * 0.5), 2.0);
    fade (125);
    EXPECT_TRUE (window.hosts().empty());
}

TEST_F (DialogsTest, AnAnswerMayOpenTheNextDialogAboveTheFadingOne)
{
    // The answer callback opens another dialog while the first one is still in the middle of
    // closing.
    KorDialog::showConfirm (&window, "Delete preset", oneLine, "delete", "cancel",
                            [this] (int result)
                            {
                                results.push_back (result);
                                showMessage();
                            });
    fade (250);
    auto* first = window.hosts().at (0);
    auto* confirm = window.topContent<ConfirmContent>();
    ASSERT_NE (confirm, nullptr);
    // Calls the handler directly, so neither a peer nor a mouse is needed.
    confirm->getConfirmButton().onClick();

    ASSERT_EQ (window.hosts().size(), 2u);
    EXPECT_EQ (results, (std::vector<int> { 1 }));
    EXPECT_TRUE (first->isClosing());
    // The new dialog has had no fade step yet, but it takes over the full backdrop from the
    // closing one, so the window does not flash bright in between.
    EXPECT_TRUE (window.hosts().at (1)->ownsBackdrop());
    EXPECT_FLOAT_EQ (window.hosts().at (1)->getDim(), 1.0f);
}

// The texts passed in, followed by what the buttons should show and where the confirm button
// should start.
struct ButtonCase
{
    juce::String confirm, cancel;
    juce::String confirmShown;
    bool cancelShown;
    int confirmX;
};

class ConfirmButtons : public testing::TestWithParam<ButtonCase>
{
};

TEST_P (ConfirmButtons, ShowTheTextsInCapitalsAndASingleButtonCentred)
{
    // The content lays itself out in its constructor, so it is tested without a window or a host.
    ConfirmContent content ("Delete preset", oneLine, GetParam().confirm, GetParam().cancel);

    EXPECT_EQ (content.getConfirmButton().getButtonText(), GetParam().confirmShown);
    EXPECT_EQ (content.getCancelButton().isVisible(), GetParam().cancelShown);
    // The box is 480 wide. A single button of 128 starts at (480 - 128) / 2 = 176; two of them
    // with a gap of 20 take 276 and start at (480 - 276) / 2 = 102.
    EXPECT_EQ (content.getConfirmButton().getBounds(),
               juce::Rectangle<int> (GetParam().confirmX, content.getHeight() - 54, 128, 32));
}

std::string buttonsName (const testing::TestParamInfo<ButtonCase>& test)
{
    // Gives names such as DELETEAndCancel and OKAlone, which hold only letters, as test names must
    // not contain spaces.
    return test.param.confirmShown.toStdString() + (test.param.cancelShown ? "AndCancel" : "Alone");
}

INSTANTIATE_TEST_SUITE_P (Texts, ConfirmButtons,
                          testing::Values (ButtonCase { "delete", "cancel", "DELETE", true, 102 },
                                           ButtonCase { "", "", "OK", false, 176 },
                                           ButtonCase { "Retry", "", "RETRY", false, 176 }),
                          buttonsName);

TEST_F (DialogsTest, TheMessageBoxGrowsWithItsMessageUpToAMaximumAndThenScrolls)
{
    ConfirmContent shortOne ("Preset not loaded", oneLine, "", "");
    EXPECT_EQ (shortOne.getWidth(), 480);
    EXPECT_EQ (shortOne.getHeight(), 180);

    juce::String lines;
    // Eight sentences need more than the smallest box but less than the largest.
    for (int i = 0; i < 8; ++i)
        lines << "A line of the message that goes on. ";
    ConfirmContent middle ("Title", lines, "", "");
    EXPECT_GT (middle.getHeight(), 180);
    EXPECT_LT (middle.getHeight(), 360);
    EXPECT_FALSE (middle.getMessageLabel().isScrollBarShown());

    // Appends to the same string, so the last message has 38 sentences and passes the limit of
    // 360.
    for (int i = 0; i < 30; ++i)
        lines << "A line of the message that goes on. ";
    ConfirmContent tall ("Title", lines, "", "");
    EXPECT_EQ (tall.getHeight(), 360);
    EXPECT_TRUE (tall.getMessageLabel().isScrollBarShown());
}

TEST_F (DialogsTest, TheContentIsCentredAndANoSizeContentAsSixHundredFortyByThreeHundredEightyFour)
{
    showMessage();
    // Centred in 880 by 416: (880 - 480) / 2 = 200 and (416 - 180) / 2 = 118.
    EXPECT_EQ (window.hosts().at (0)->getContent()->getBounds(), juce::Rectangle<int> (200, 118, 480, 180));

    KorDialog::presentModal<juce::Component> (&window, [] { return std::make_unique<juce::Component>(); }, {}, {});
    // The component has no size, so it gets 640 by 384, and (416 - 384) / 2 = 16 puts it at the
    // top.
    EXPECT_EQ (window.hosts().at (1)->getContent()->getBounds(), juce::Rectangle<int> (120, 16, 640, 384));
}

TEST_F (DialogsTest, ClicksOnTheBackdropReachNothing)
{
    showMessage();
    fade (250);
    ControlDriver driver (window);
    ASSERT_TRUE (driver.hasPeer());

    // Both points lie outside the box, which covers x 200 to 680 and y 118 to 298, yet inside the
    // catcher that fills the window.
    driver.click ({ 20.0f, 20.0f });
    driver.click ({ 860.0f, 400.0f });
    EXPECT_EQ (window.behind.presses, 0);
    EXPECT_TRUE (results.empty());
    EXPECT_EQ (window.hosts().size(), 1u);
}

TEST_F (DialogsTest, AButtonClickedWithTheMouseAnswersOnce)
{
    showMessage ("delete", "cancel");
    fade (250);
    keepPicture (render (window), "dialog-confirm");
    ControlDriver driver (window);
    const auto& cancel = window.topContent<ConfirmContent>()->getCancelButton();
    // Taken before the first click, so both clicks hit the same spot.
    const auto centre = window.getLocalPoint (&cancel, cancel.getLocalBounds().getCentre()).toFloat();

    driver.click (centre);
    // The clock stands still between the clicks, so the host is still there, fading, when the
    // second one arrives.
    driver.click (centre);
    EXPECT_EQ (results, (std::vector<int> { 0 }));
}

// Adds the text that a preset name dialog delivers along with its result; results and texts grow
// together.
class PresetNameTest : public DialogsTest
{
protected:
    void open (const juce::String& initial = "My Kick")
    {
        KorDialog::showPresetName (&window, "Save Preset", "Enter a name for the new preset", initial,
                                   [this] (int result, const juce::String& text)
                                   {
                                       results.push_back (result);
                                       texts.push_back (text);
                                   });
        // The host owns the content, so this pointer is valid only as long as the host is.
        content = window.topContent<PresetNameContent>();
        // A failed ASSERT leaves only this helper, not the test that called it, and requires the
        // helper to return void.
        ASSERT_NE (content, nullptr);
    }

    PresetNameContent* content = nullptr;
    std::vector<juce::String> texts;
};

TEST_F (PresetNameTest, IsLaidOutAsOneBlockAboveTheButtons)
{
    open();
    fade (250);
    keepPicture (render (window), "dialog-preset-name");
    EXPECT_EQ (content->getBounds().getWidth(), 640);
    EXPECT_EQ (content->getBounds().getHeight(), 224);
    EXPECT_EQ (content->getMessageLabel().getBounds(), juce::Rectangle<int> (12, 77, 616, 24));
    EXPECT_EQ (content->getTextField().getBounds(), juce::Rectangle<int> (24, 115, 592, 32));
    // The two buttons and their gap take 276 of 640, so they start at 182 and the second at 182 +
    // 128 + 20 = 330.
    EXPECT_EQ (content->getConfirmButton().getBounds(), juce::Rectangle<int> (182, 170, 128, 32));
    EXPECT_EQ (content->getCancelButton().getBounds(), juce::Rectangle<int> (330, 170, 128, 32));
    EXPECT_EQ (content->getConfirmButton().getButtonText(), "SAVE");
}

TEST_F (PresetNameTest, ReturnInTheFieldSavesWhatWasTypedUntrimmed)
{
    open();
    auto& field = content->getTextField();
    field.setText (" Kick 2 ", true);

    // The key goes to the field and not to the host, so the field itself has to pass Return on as
    // the answer.
    EXPECT_TRUE (field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (results, (std::vector<int> { 1 }));
    EXPECT_EQ (texts, (std::vector<juce::String> { " Kick 2 " }));
}

TEST_F (PresetNameTest, EscapeInTheFieldCancelsWithTheTextTypedSoFar)
{
    // Comes before open, because the field can take the keyboard focus only in a window that has a
    // peer.
    ControlDriver driver (window);
    ASSERT_TRUE (driver.hasPeer());
    open ("Snare");
    ASSERT_TRUE (content->getTextField().hasKeyboardFocus (false));

    driver.type ("Snare Tight");
    driver.key (juce::KeyPress (juce::KeyPress::escapeKey));

    EXPECT_EQ (results, (std::vector<int> { 0 }));
    ASSERT_EQ (texts.size(), 1u);
    EXPECT_EQ (texts[0], "Snare Tight") << "the field opens with its whole text selected, so typing replaces it";
}

TEST_F (PresetNameTest, SaveTwiceInOneTurnDeliversOneResult)
{
    open();
    content->getConfirmButton().onClick();
    // The fade has not moved, so the buttons still exist; the first answer wins, even over a later
    // cancel.
    content->getConfirmButton().onClick();
    content->getCancelButton().onClick();
    EXPECT_EQ (results, (std::vector<int> { 1 }));
}

TEST_F (DialogsTest, AHostDeletedWithItsWindowNeverFinishes)
{
    // Keeps copies of the finish functions, which outlive their hosts and can be called after
    // those are gone.
    std::vector<KorDialog::Finish> finishes;
    for (int i = 0; i < 2; ++i)
        KorDialog::presentModal<ConfirmContent> (
            &window, [] { return std::make_unique<ConfirmContent> ("Title", oneLine, "", ""); },
            [&] (ConfirmContent&, KorDialog::EmbeddedDialogHost&, const KorDialog::Finish& f)
            { finishes.push_back (f); },
            [this] (ConfirmContent&, int result) { results.push_back (result); });

    // The first is answered, then the window closes in the middle of its fade: the fade's end never comes.
    finishes[0](1);
    fade (100);
    // hosts() returns a list of its own, so deleting a host, which takes it out of the window's
    // children, does not disturb the loop.
    for (auto* host : window.hosts())
        delete host;
    fade (200);
    // The 300 ms in total exceed the fade, but a deleted host has no step left to take and never
    // reports its removal.
    EXPECT_TRUE (window.removed.empty());

    // The second's answer arrives after its host has gone and is dropped.
    finishes[1](1);
    EXPECT_EQ (results, (std::vector<int> { 1 }));
}

TEST_F (DialogsTest, AMissingParentOrContentShowsNothing)
{
    // Without a parent there is no window to show the dialog in; the next call has a window, but
    // its factory returns null.
    KorDialog::showConfirm (nullptr, "Title", oneLine, "", "", [this] (int r) { results.push_back (r); });
    KorDialog::presentModal<ConfirmContent> (&window, [] { return std::unique_ptr<ConfirmContent>(); }, {}, {});
    EXPECT_TRUE (window.hosts().empty());
    EXPECT_TRUE (window.pushed.empty());
}
} // namespace

/*
 * Drives a small editor window with synthetic clicks to check which parameter the editor reports
 * for a Ctrl+Windows click under AAX. The editor keeps a shield as its frontmost child; a press
 * either lands on the shield, which can then answer with a parameter index, or falls through to
 * the control beneath. Which keys seem to be held comes from a replaced key source, separate from
 * the modifiers carried by the JUCE mouse events. The replacement has to be in place before the
 * window exists, and the processor has to outlive the window.
 */
#include "toolkit/automation/KorAaxAutomation.h"
#include "platform/ModifierKeys.h"
#include "processing/MURLAPAudioProcessor.h"
#include "toolkit/ControlDriver.h"
#include "toolkit/controls/InteractiveSlider.h"

#include <gtest/gtest.h>

using namespace testing_toolkit;
using korvel::platform::HeldModifierKeys;

namespace
{
// The state is read anew at each call of held(), so a test changes the keyboard by assigning to
// the field and the next query sees it.
class HeldKeys final : public korvel::platform::ModifierKeys
{
public:
    HeldModifierKeys held() const noexcept override { return keys; }
    HeldModifierKeys keys;
};

// The left button is part of both gestures because the state is queried while a press is under
// way. It does not spoil the gesture, whereas the right and middle buttons do.
const HeldModifierKeys gesture { .ctrl = true, .windows = true, .leftButton = true };
const HeldModifierKeys gestureWithAlt { .ctrl = true, .windows = true, .alt = true, .leftButton = true };

// The wrapper type is static state that the AudioProcessor constructor picks up, so it has to be
// set before make_unique runs. Setting it afterwards would leave the new processor with an
// undefined type.
std::unique_ptr<MURLAPAudioProcessor> makeProcessor (juce::AudioProcessor::WrapperType wrapper)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto processor = std::make_unique<MURLAPAudioProcessor>();
    // Back to undefined, so that a processor built later without a type of its own does not
    // inherit this one.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

// A window in miniature: a knob and a button attached to parameters, a handle tagged directly, a disabled tagged
// control, a text field and some empty space.
class Window : public korAaxAutomation::Editor
{
public:
    explicit Window (MURLAPAudioProcessor& p)
        : Editor (p)
    {
        for (auto* c : std::initializer_list<juce::Component*> { &reductionKnob, &thresholdHandle, &bypassButton,
                                                                 &disabledTail, &nameField })
            addAndMakeVisible (c);

        reductionKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        reductionAttachment = korAaxAutomation::attachSlider (p.apvts, "Reduction", reductionKnob);
        bypassAttachment = korAaxAutomation::attachButton (p.apvts, "Bypass", bypassButton);
        korAaxAutomation::tagParameterControl (thresholdHandle, p.apvts, "Threshold");
        korAaxAutomation::tagParameterControl (disabledTail, p.apvts, "Tail");
        // Tagged first and disabled afterwards: an answer of -1 for this control therefore comes
        // from its disabled state and not from a missing tag.
        disabledTail.setEnabled (false);
        // The counter tells whether a press got through to the button or was taken by the shield.
        bypassButton.onClick = [this] { ++bypassClicks; };

        // The size comes last because it triggers resized(), which lays out children that are set
        // up by then.
        setSize (400, 300);
    }

    void resized() override
    {
        // Four cells of 100 by 100 fill the top row, and the button sits at y 200 to 250. The band
        // between them belongs to no control, so a point such as (350, 150) is empty space.
        reductionKnob.setBounds (0, 0, 100, 100);
        thresholdHandle.setBounds (100, 0, 100, 100);
        disabledTail.setBounds (200, 0, 100, 100);
        nameField.setBounds (300, 0, 100, 100);
        bypassButton.setBounds (0, 200, 100, 50);
    }

    // Null under VST3, so a test that dereferences the result needs the AAX wrapper type.
    korAaxAutomation::Editor::GestureShield* shield() const { return getGestureShield(); }

    InteractiveSlider reductionKnob;
    juce::Component thresholdHandle;
    juce::TextButton bypassButton { "BYP" };
    juce::TextButton disabledTail { "TAIL" };
    juce::TextEditor nameField;
    int bypassClicks = 0;

private:
    // Declared after the controls and so destroyed before them: an attachment unregisters itself
    // from its slider or button, which must still exist at that point.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> reductionAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;
};

// The id has to name an existing parameter, as the result of the lookup is dereferenced directly.
int indexOf (MURLAPAudioProcessor& processor, const char* id)
{
    return processor.apvts.getParameter (id)->getParameterIndex();
}

// Stands where the AAX wrapper stands: it hears every press in the window and asks the editor about the
// component that the press went to.
struct HostQuestion : juce::MouseListener
{
    // For a listener that also hears nested children, eventComponent is the child that received
    // the press, which is either the shield or an ordinary control.
    void mouseDown (const juce::MouseEvent& e) override { pressed = e.eventComponent; }
    juce::Component* pressed = nullptr;
};

// The member order matters. The key source is replaced before the window is built and restored
// after it is gone, and the processor is destroyed after the window that refers to it.
struct AaxWindow : testing::Test
{
    HeldKeys keys;
    korvel::platform::ModifierKeySources::ScopedReplacement keyboard { keys };
    std::unique_ptr<MURLAPAudioProcessor> processor = makeProcessor (juce::AudioProcessor::wrapperType_AAX);
    Window window { *processor };
    HostQuestion host;

    AaxWindow()
    {
        window.setVisible (true);
        // The second argument includes the events of all nested children; without it only presses
        // on the bare window would be heard.
        window.addMouseListener (&host, true);
    }

    // The host member is destroyed before the window, so the window must drop its pointer to it
    // here.
    ~AaxWindow() override { window.removeMouseListener (&host); }

    // Returns the index the editor gives for whatever component took the press, or -1. With the
    // gesture held at (50, 50) the shield takes the press and answers with the index of
    // "Reduction"; with no keys held the knob itself takes it, and asking about the knob gives -1.
    int clickAndAsk (juce::Point<float> where, HeldModifierKeys held)
    {
        ControlDriver driver { window };
        host.pressed = nullptr;
        // The pointer arrives with no keys held, so the modifiers change between the move and the
        // press without any mouse movement to announce it.
        keys.keys = {};
        driver.move (where);
        keys.keys = held;
        // Only the right button is carried over into the JUCE event. Ctrl, Windows, Alt and Shift
        // reach the editor through the replaced key source alone.
        driver.press (where, held.rightButton
                                 ? juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::rightButtonModifier
                                 : juce::ModifierKeys::leftButtonModifier);
        // The keys are let go before the button, so the release has to go well without the gesture
        // still being held.
        keys.keys = {};
        driver.release (where);
        return host.pressed != nullptr ? window.getControlParameterIndex (*host.pressed) : -1;
    }
};
} // namespace

TEST (GestureLayer, StaysOutOfTheWayUnderVst3)
{
    HeldKeys keys;
    korvel::platform::ModifierKeySources::ScopedReplacement keyboard { keys };
    // The gesture stays held for the whole test, so the click at the end shows that it has no
    // effect under this wrapper type.
    keys.keys = gesture;

    auto processor = makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    Window window { *processor };

    EXPECT_EQ (window.shield(), nullptr);
    EXPECT_EQ (window.getNumChildComponents(), 5) << "no shield among the children";
    EXPECT_FALSE (window.reductionKnob.getProperties().contains (korAaxAutomation::parameterPropertyId));
    EXPECT_FALSE (window.thresholdHandle.getProperties().contains (korAaxAutomation::parameterPropertyId));
    EXPECT_EQ (window.getControlParameterIndex (window.reductionKnob), -1);
    EXPECT_EQ (window.getControlParameterIndex (window), -1);

    ControlDriver driver { window };
    driver.click ({ 50.0f, 225.0f });
    EXPECT_EQ (window.bypassClicks, 1) << "the click reaches the button as usual";
}

TEST (GestureLayer, ModifierStateNeedsCtrlAndWindowsWithoutShiftOrOtherButtons)
{
    HeldKeys keys;
    korvel::platform::ModifierKeySources::ScopedReplacement keyboard { keys };

    // 0 means no gesture, 1 is Ctrl+Windows and 2 is the same with Alt. Shift, the right button or
    // the middle button bring the result back to 0 even when both required keys are down.
    const std::pair<HeldModifierKeys, int> cases[] {
        { {}, 0 },
        { { .ctrl = true }, 0 },
        { { .windows = true }, 0 },
        { { .ctrl = true, .windows = true }, 1 },
        { { .ctrl = true, .windows = true, .alt = true }, 2 },
        { { .ctrl = true, .windows = true, .shift = true }, 0 },
        { { .ctrl = true, .windows = true, .leftButton = true, .rightButton = true }, 0 },
        { { .ctrl = true, .windows = true, .alt = true, .middleButton = true }, 0 },
    };

    for (const auto& [held, expected] : cases)
    {
        keys.keys = held;
        EXPECT_EQ (korAaxAutomation::getGestureModifierState(), expected)
            << held.ctrl << held.windows << held.alt << held.shift << held.rightButton << held.middleButton;
    }
}

TEST_F (AaxWindow, CtrlWindowsClickReportsTheParameterOfTheControlUnderIt)
{
    // An assertion, since without a shield the -1 results further down would hold for the wrong
    // reason.
    ASSERT_NE (window.shield(), nullptr);

    EXPECT_EQ (clickAndAsk ({ 50.0f, 50.0f }, gesture), indexOf (*processor, "Reduction"));
    // Alt changes the modifier state from 1 to 2, but the press is still claimed and the control
    // under it is still found.
    EXPECT_EQ (clickAndAsk ({ 150.0f, 50.0f }, gestureWithAlt), indexOf (*processor, "Threshold"));
    EXPECT_EQ (clickAndAsk ({ 50.0f, 225.0f }, gesture), indexOf (*processor, "Bypass"));
    EXPECT_EQ (window.bypassClicks, 0) << "the shield swallows the press it claims";

    EXPECT_EQ (clickAndAsk ({ 350.0f, 150.0f }, gesture), -1) << "empty space";
    EXPECT_EQ (clickAndAsk ({ 250.0f, 50.0f }, gesture), -1) << "a disabled control reports nothing";
    EXPECT_EQ (clickAndAsk ({ 350.0f, 50.0f }, gesture), -1) << "a text field reports nothing";

    // Only the shield answers the host.
    EXPECT_EQ (window.getControlParameterIndex (window.reductionKnob), -1);
}

TEST_F (AaxWindow, OtherClicksReachTheControlsAsUsual)
{
    const HeldModifierKeys others[] {
        {},
        { .ctrl = true },
        { .ctrl = true, .windows = true, .shift = true },
        { .ctrl = true, .windows = true, .leftButton = true, .rightButton = true },
    };

    for (const auto& held : others)
    {
        const auto before = window.bypassClicks;
        auto withButton = held;
        // The left button is added to each case because the click itself holds it down.
        withButton.leftButton = true;
        // The press lands on the button, so the question is asked about the button and not about
        // the shield, hence -1 even though the button is bound to a parameter.
        EXPECT_EQ (clickAndAsk ({ 50.0f, 225.0f }, withButton), -1);
        EXPECT_EQ (window.bypassClicks, before + 1) << held.ctrl << held.windows << held.shift << held.rightButton;
    }
}

TEST_F (AaxWindow, AttachmentsBindAndTagOnlyAutomatableParameters)
{
    // The tag is the parameter's index, stored as a component property by the attach call.
    const auto reduction = (int) window.reductionKnob.getProperties()[korAaxAutomation::parameterPropertyId];
    EXPECT_EQ (reduction, indexOf (*processor, "Reduction"));

    // The attachment binds the knob to the parameter in both directions.
    auto* parameter = processor->apvts.getParameter ("Reduction");
    // With a synchronous notification the attachment writes the parameter inside this call, so the
    // checks below can read it without turning the message loop.
    window.reductionKnob.setValue (parameter->getNormalisableRange().convertFrom0to1 (0.25f),
                                   juce::sendNotificationSync);
    EXPECT_NEAR (parameter->getValue(), parameter->convertTo0to1 ((float) window.reductionKnob.getValue()), 1.0e-4f);
    EXPECT_NEAR (parameter->getValue(), 0.25f, 0.01f);
    // In the other direction the attachment moves the knob within the call too, as long as the
    // call is made on the message thread.
    parameter->setValueNotifyingHost (0.75f);
    EXPECT_NEAR (parameter->convertTo0to1 ((float) window.reductionKnob.getValue()), parameter->getValue(), 1.0e-4f);

    // Re-tagging for a parameter the host may not automate removes the old tag.
    juce::Component control;
    korAaxAutomation::tagParameterControl (control, processor->apvts, "Tail");
    ASSERT_TRUE (control.getProperties().contains (korAaxAutomation::parameterPropertyId));
    korAaxAutomation::tagParameterControl (control, processor->apvts, "AdvancedPanelVisible");
    EXPECT_FALSE (control.getProperties().contains (korAaxAutomation::parameterPropertyId));
    // The tag is already gone here, so this checks that an unknown id adds none.
    korAaxAutomation::tagParameterControl (control, processor->apvts, "NoSuchParameter");
    EXPECT_FALSE (control.getProperties().contains (korAaxAutomation::parameterPropertyId));

    // A stale index that no longer names an automatable parameter is reported as none.
    window.thresholdHandle.getProperties().set (korAaxAutomation::parameterPropertyId,
                                                indexOf (*processor, "AdvancedPanelVisible"));
    // The lookup keeps two answers apart: found says that a tagged control lies at the point,
    // index which parameter it stands for. A tag with an unusable index gives true and -1.
    const auto stale = window.shield()->findParameterAt ({ 150, 50 });
    EXPECT_TRUE (stale.found);
    EXPECT_EQ (stale.index, -1);
    window.thresholdHandle.getProperties().set (korAaxAutomation::parameterPropertyId, 999);
    EXPECT_EQ (window.shield()->findParameterAt ({ 150, 50 }).index, -1);
}

TEST_F (AaxWindow, NothingIsClaimedWhileAKnobsTextFieldIsOpen)
{
    ControlDriver driver { window };
    keys.keys = gesture;
    // Checked first with no field open, so that the refusal further down can only come from the
    // open field.
    ASSERT_TRUE (window.shield()->hitTest (150, 50));

    // With the gesture still held the shield would take the double-click, and the knob would never
    // open its field.
    keys.keys = {};
    driver.doubleClick ({ 50.0f, 50.0f });
    ASSERT_TRUE (window.reductionKnob.isEditing());

    keys.keys = gesture;
    // The point lies on the handle, not on the knob being edited: an open field anywhere in the
    // window holds the shield back.
    EXPECT_FALSE (window.shield()->hitTest (150, 50));
    keys.keys = {};
    window.reductionKnob.dismissInlineEditor();
}

TEST_F (AaxWindow, ShieldCoversTheWindowAndStaysInFront)
{
    auto* shield = window.shield();
    EXPECT_EQ (shield->getBounds(), window.getLocalBounds());
    // JUCE paints children in index order, so the last child is the frontmost one.
    EXPECT_EQ (window.getChildComponent (window.getNumChildComponents() - 1), shield);

    window.setSize (500, 320);
    EXPECT_EQ (shield->getBounds(), juce::Rectangle<int> (0, 0, 500, 320));

    // A dialog host arrives, and later a control is brought forward: the shield comes back to the front each time.
    juce::Component dialogHost;
    window.addAndMakeVisible (dialogHost);
    EXPECT_EQ (window.getChildComponent (window.getNumChildComponents() - 1), shield);

    window.reductionKnob.toFront (false);
    EXPECT_EQ (window.getChildComponent (window.getNumChildComponents() - 1), shield);

    // The dialog host is a local object declared after the fixture's window, so it is taken out
    // before it goes out of scope.
    window.removeChildComponent (&dialogHost);
    EXPECT_EQ (window.getChildComponent (window.getNumChildComponents() - 1), shield);
    // A shield that wanted the focus could take it from a text field at a click.
    EXPECT_FALSE (shield->getWantsKeyboardFocus());
}

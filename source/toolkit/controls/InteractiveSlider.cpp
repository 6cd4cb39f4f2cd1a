#include "toolkit/controls/InteractiveSlider.h"

#include "platform/Clock.h"
#include "toolkit/look/EmbeddedFonts.h"
#include "toolkit/look/Palette.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace
{
constexpr int readOutHoldMs = 2500;
constexpr int fadeTickMs = 33;
constexpr double fadeLengthMs = 500.0;
constexpr double minimumMatchTolerance = 1.0e-6;
constexpr double percentRangeTop = 1.000000001; // a 0 ... 1 range, allowing for the float it came from
constexpr double percentScale = 100.0;
constexpr double millisecondsPerSecond = 1000.0;
constexpr double secondsDisplayFromMs = 999.5; // the first value that rounds to a whole second

const juce::Identifier knobTypeProperty { "knob_type" };
const juce::Identifier integerDisplayProperty { "integerDisplay" };
const juce::Identifier percentDisplayProperty { "percentDisplay" };
const juce::Identifier secondsDisplayProperty { "showSecondsAt1000ms" };
const juce::Identifier maxAtMinimumProperty { "showMaxAtMinimum" };
const juce::Identifier secondSuffixInputProperty { "allowSecondSuffixInput" };

double roundHalfToEven (double x)
{
    const auto nearest = std::round (x); // halves away from zero
    if (std::abs (x - std::trunc (x)) == 0.5)
        return 2.0 * std::round (x * 0.5);
    return nearest;
}

// Holds a typed number to two decimals, cutting toward zero. A number typed with two decimals or fewer is kept
// exactly as typed: in binary, 8.2 x 100 is 819.999..., which a plain cut would turn into 8.19. Only a product
// within a few units in the last place of a whole number is taken as that number; anything further off is a
// genuine third decimal and is cut.
double cutToTwoDecimals (double n)
{
    constexpr double ulpsOfSlack = 8.0;

    const auto hundredths = n * 100.0;
    const auto whole = std::round (hundredths);
    const auto slack = ulpsOfSlack * std::numeric_limits<double>::epsilon() * std::abs (hundredths);

    return (std::abs (hundredths - whole) <= slack ? whole : std::trunc (hundredths)) / 100.0;
}

juce::String withoutLast (const juce::String& text, int characters)
{
    return text.dropLastCharacters (characters).trim();
}
} // namespace

namespace KorUI
{
DeferredInlineEditors::~DeferredInlineEditors()
{
    cancelPendingUpdate();
    flush();
}

void DeferredInlineEditors::add (std::unique_ptr<juce::Label> label)
{
    labels.push_back (std::move (label));
    triggerAsyncUpdate();
}

void DeferredInlineEditors::flush()
{
    for (auto& label : labels)
    {
        label->onEditorShow = nullptr;
        label->onEditorHide = nullptr;
    }

    labels.clear();
}
} // namespace KorUI

InteractiveSlider::InteractiveSlider()
{
    setTextBoxIsEditable (false);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
}

InteractiveSlider::~InteractiveSlider()
{
    stopTimer();
    dismissInlineEditor();
}

juce::Font InteractiveSlider::getValueFont() const
{
    const auto knobType = getProperties()[knobTypeProperty].toString();

    if (fixedValueFont || knobType == "black" || knobType == "white" || knobType == "blue")
        return EmbeddedFonts::mediumFontNoFallback (valueFontHeight);

    return EmbeddedFonts::jostFont (valueFontHeight);
}

juce::TextEditor* InteractiveSlider::getInlineEditor() const
{
    return inlineEditor != nullptr ? inlineEditor->getCurrentTextEditor() : nullptr;
}

void InteractiveSlider::resetValueFade()
{
    stopTimer();
    fadeRunning = false;
    valueAlpha = 1.0f;
    repaint();
}

void InteractiveSlider::mouseDown (const juce::MouseEvent& event)
{
    fineDrag = event.mods.isShiftDown();
    dragStartPosition = lastDragPosition = event.position;
    dragOffset = {};
    dragStartProportion = valueToProportionOfLength (getValue());

    setMouseDragSensitivity (fineDrag ? fineDragPixels : dragPixels);
    juce::Slider::mouseDown (event);
    resetValueFade();
}

void InteractiveSlider::mouseDrag (const juce::MouseEvent& event)
{
    const auto fine = event.mods.isShiftDown();
    setMouseDragSensitivity (fine ? fineDragPixels : dragPixels);

    // The value the knob has was reached at the previous position; the travel from there counts at the new
    // sensitivity.
    if (fine != fineDrag)
    {
        fineDrag = fine;
        rebaseDrag (lastDragPosition);
    }
    lastDragPosition = event.position;

    if (isEnabled())
        juce::Slider::mouseDrag (event.withNewPosition (event.position + dragOffset));
}

void InteractiveSlider::rebaseDrag (juce::Point<float> position)
{
    const auto style = getSliderStyle();
    const auto horizontal = style == RotaryHorizontalDrag || style == RotaryHorizontalVerticalDrag;
    if (!horizontal && style != RotaryVerticalDrag)
        return; // the other styles follow the mouse's position, not its travel

    // The travel the slider measures from the mouse-down point, and the travel that, at the new sensitivity,
    // lands on the value the knob has now.
    const auto measured = (horizontal ? position.x - dragStartPosition.x : 0.0f)
                          + (style != RotaryHorizontalDrag ? dragStartPosition.y - position.y : 0.0f);
    const auto wanted = (valueToProportionOfLength (getValue()) - dragStartProportion) * getMouseDragSensitivity();
    const auto correction = static_cast<float> (wanted) - measured;

    dragOffset = horizontal ? juce::Point<float> { correction, 0.0f } : juce::Point<float> { 0.0f, -correction };
}

void InteractiveSlider::mouseUp (const juce::MouseEvent& event)
{
    juce::Slider::mouseUp (event);
    stopTimer();
    fadeRunning = false;

    if (alwaysShowValue)
        resetValueFade();
    else
        startTimer (readOutHoldMs);
}

void InteractiveSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    // Replaces the slider's own double-click, which would jump back to a default value.
    if (!editing)
        openInlineEditor();
}

void InteractiveSlider::timerCallback()
{
    const auto now = (juce::int64) korvel::platform::highResolutionMilliseconds();

    if (!fadeRunning)
    {
        fadeRunning = true;
        fadeStartMs = now;
        startTimer (fadeTickMs);
        return;
    }

    const auto elapsed = (double) (now - fadeStartMs);

    if (elapsed >= fadeLengthMs)
    {
        stopTimer();
        valueAlpha = 0.0f;
    }
    else
    {
        valueAlpha = (float) juce::jlimit (0.0, 1.0, 1.0 - elapsed / fadeLengthMs);
    }

    repaint();
}

void InteractiveSlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);

    const auto opacity = alwaysShowValue ? 1.0f : valueAlpha;
    if (editing || opacity <= 0.0f)
        return;

    const auto colour = findColour (juce::Slider::textBoxTextColourId);
    const auto alpha = juce::jmin ((int) std::lround ((float) colour.getAlpha() * opacity), 255);

    auto text = getTextFromValue (getValue());
    if (text == "-0.00")
        text = "0.00";

    g.setColour (colour.withAlpha ((juce::uint8) alpha));
    g.setFont (getValueFont());
    g.drawText (text, getLocalBounds(), juce::Justification::centred, false);
}

double InteractiveSlider::scaleForDisplay() const
{
    const auto minimum = getMinimum();
    const auto top = juce::jmax (getMaximum(), minimum);
    const auto percent = (bool) getProperties()[percentDisplayProperty];
    return percent && minimum >= 0.0 && top <= percentRangeTop ? percentScale : 1.0;
}

juce::String InteractiveSlider::getTextFromValue (double value)
{
    const auto& knobFlags = getProperties();

    if ((bool) knobFlags[maxAtMinimumProperty] && std::abs (value - getMinimum()) <= minimumMatchTolerance)
        return "MAX";

    const auto v = value * scaleForDisplay();

    if ((bool) knobFlags[secondsDisplayProperty] && v >= secondsDisplayFromMs)
        return juce::String ((juce::int64) roundHalfToEven (v / millisecondsPerSecond)) + "s";

    juce::String text;
    if ((bool) knobFlags[integerDisplayProperty])
        text = juce::String ((juce::int64) roundHalfToEven (v));
    else
        text = juce::String (v, 2);

    if (text == "-0.00")
        text = "0.00";

    return text + getTextValueSuffix();
}

double InteractiveSlider::getValueFromText (const juce::String& typed)
{
    const auto current = getValue();
    auto text = typed.trim();

    if (text.isEmpty())
        return current;

    auto factor = 1.0;
    if ((bool) getProperties()[secondSuffixInputProperty] && text.endsWithIgnoreCase ("s")
        && !text.endsWithIgnoreCase ("ms"))
    {
        text = withoutLast (text, 1);
        factor = millisecondsPerSecond;
    }

    const auto suffix = getTextValueSuffix();
    if (suffix.isNotEmpty() && text.endsWithIgnoreCase (suffix))
        text = withoutLast (text, suffix.length());

    if (text.endsWithChar ('%'))
        text = withoutLast (text, 1);

    const auto number = parseNumber (text);
    if (text.isEmpty() || !number.ok)
        return current;

    const auto scale = scaleForDisplay();
    const auto n = number.value * factor;

    // The cut is made in the units the user typed, so a percentage keeps its two decimals too.
    const auto value
        = (bool) getProperties()[integerDisplayProperty] ? roundHalfToEven (n) / scale : cutToTwoDecimals (n) / scale;

    return juce::jlimit (getMinimum(), juce::jmax (getMaximum(), getMinimum()), value);
}

InteractiveSlider::ParsedNumber InteractiveSlider::parseNumber (const juce::String& text)
{
    const auto trimmed = text.trimEnd();
    if (trimmed.isEmpty())
        return {};

    int points = 0, commas = 0;
    std::string plain;

    for (int i = 0; i < trimmed.length(); ++i)
    {
        const auto c = trimmed[i];

        if ((c >= '0' && c <= '9') || ((c == '+' || c == '-') && i == 0))
            plain += (char) c;
        else if ((c == '.' && ++points == 1) || (c == ',' && ++commas == 1))
            plain += '.';
        else
            return {};
    }

    if (points + commas > 1)
        return {};

    // from_chars reads a minus but not a plus.
    const auto* first = plain.data();
    const auto* last = plain.data() + plain.size();
    if (*first == '+')
        ++first;

    double value = 0.0;
    const auto [end, error] = std::from_chars (first, last, value, std::chars_format::fixed);

    if (error != std::errc {} || end != last || !std::isfinite (value))
        return {};

    return { true, value };
}

void InteractiveSlider::openInlineEditor()
{
    dismissInlineEditor();
    editing = true;
    valueAlpha = 0.0f;
    repaint();

    valueBeforeEdit = getValue();
    editApplied = false;

    const auto font = getValueFont();
    auto* label = new InlineEditLabel (findColour (juce::Slider::textBoxTextColourId), font);
    addAndMakeVisible (label);
    inlineEditor = label;

    const auto labelHeight = (int) std::lround (font.getHeight()) + 2;
    label->setBounds (0, juce::jmax ((getHeight() - labelHeight) / 2, 0), getWidth(), labelHeight);
    label->setEditable (true, true, true);
    label->showEditor();

    if (auto* editor = dynamic_cast<InlineEditLabel::InlineConfirmTextEditor*> (label->getCurrentTextEditor()))
    {
        editor->grabKeyboardFocus();
        editor->setCaretPosition (0);
        editor->setBorder ({});
        editor->setJustification (juce::Justification::centred);
        editor->setIndents (0, juce::jmax ((int) std::lround ((labelHeight - font.getHeight()) * 0.5f), 0));
        editor->onConfirm = [this] { applyTypedValue(); };
    }

    label->onEditorHide = [this, safeLabel = juce::Component::SafePointer<InlineEditLabel> (label)]
    {
        if (safeLabel != nullptr)
            finishInlineEdit();
    };
}

void InteractiveSlider::applyTypedValue()
{
    auto* editor = getInlineEditor();
    if (editor == nullptr)
        return;

    const auto typed = getValueFromText (editor->getText().trim());
    if (typed != getValue())
        setValue (typed, juce::sendNotificationSync);

    editApplied = true;
    // Hiding the field would delete it inside its own key handler, which reads its members after this returns.
    // The knob lets go of it now instead and deletes it, field and all, on a later turn of the message loop.
    if (auto* label = inlineEditor.getComponent())
        label->onEditorHide = nullptr;
    finishInlineEdit();
}

void InteractiveSlider::finishInlineEdit()
{
    if (!editApplied)
        setValue (valueBeforeEdit, juce::sendNotificationSync);

    auto* label = inlineEditor.getComponent();
    stopTimer();
    inlineEditor = nullptr;
    editing = false;
    resetValueFade();
    startTimer (readOutHoldMs);

    if (label == nullptr)
        return;

    removeChildComponent (label);
    label->setVisible (false);
    deferredEditors.add (std::unique_ptr<juce::Label> (label));
}

void InteractiveSlider::dismissInlineEditor()
{
    if (auto* label = inlineEditor.getComponent())
    {
        label->onEditorHide = nullptr;
        label->setEditable (false, false, false);
        removeChildComponent (label);
        inlineEditor = nullptr;
        delete label;
    }

    if (editing)
    {
        editing = false;
        resetValueFade();
    }
}

InteractiveSlider::InlineEditLabel::InlineEditLabel (juce::Colour textColour, juce::Font valueFontToUse)
    : juce::Label ({}, {})
    , editorTextColour (textColour)
    , valueFont (std::move (valueFontToUse))
{
    setColour (juce::Label::outlineColourId, KorColours::transparent);
    setColour (juce::Label::textColourId, editorTextColour);
    setJustificationType (juce::Justification::centred);
    setFont (valueFont);
}

bool InteractiveSlider::InlineEditLabel::keyPressed (const juce::KeyPress& key)
{
    // The framework hands this modal label the keys of every window it blocks; only this window's are the field's.
    auto* field = getCurrentTextEditor();
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    const auto* window = getTopLevelComponent();
    if (field == nullptr || focused == nullptr || !(focused == window || window->isParentOf (focused)))
        return false;
    field->grabKeyboardFocus();
    return field->keyPressed (key);
}

void InteractiveSlider::InlineEditLabel::textEditorFocusLost (juce::TextEditor& lost)
{
    // The window lost the system's focus, not the field its place: it stays open for the user's return.
    if (auto* field = dynamic_cast<InlineConfirmTextEditor*> (&lost); field != nullptr && field->holdsFocus())
        return;
    juce::Label::textEditorFocusLost (lost);
}

juce::TextEditor* InteractiveSlider::InlineEditLabel::createEditorComponent()
{
    auto* field = new InlineConfirmTextEditor();

    for (const auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                           juce::TextEditor::focusedOutlineColourId, juce::TextEditor::highlightColourId })
        field->setColour (id, KorColours::transparent);

    field->setColour (juce::TextEditor::textColourId, editorTextColour);
    field->setColour (juce::TextEditor::highlightedTextColourId, editorTextColour);
    field->setColour (juce::CaretComponent::caretColourId, editorTextColour);
    field->setJustification (juce::Justification::centred);
    field->setFont (valueFont);
    field->applyFontToAllText (valueFont);
    field->setReturnKeyStartsNewLine (false);
    field->setSelectAllWhenFocused (false);
    field->setScrollbarsShown (false);
    field->setBorder ({});
    field->setCaretVisible (true);
    return field;
}

InteractiveSlider::InlineEditLabel::InlineConfirmTextEditor::InlineConfirmTextEditor()
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

InteractiveSlider::InlineEditLabel::InlineConfirmTextEditor::~InlineConfirmTextEditor()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void InteractiveSlider::InlineEditLabel::InlineConfirmTextEditor::focusGained (FocusChangeType cause)
{
    heldFocus = true;
    juce::TextEditor::focusGained (cause);
}

void InteractiveSlider::InlineEditLabel::InlineConfirmTextEditor::focusLost (FocusChangeType cause)
{
    // With nothing focused, or a component of another window, it is the window that lost the focus.
    auto* now = juce::Component::getCurrentlyFocusedComponent();
    heldFocus = now == nullptr || !getTopLevelComponent()->isParentOf (now);
    juce::TextEditor::focusLost (cause);
}

void InteractiveSlider::InlineEditLabel::InlineConfirmTextEditor::globalFocusChanged (juce::Component* focused)
{
    // The window has the focus again and the framework gave it to the control that held it when the window lost
    // it, without telling the field: the field takes it back.
    if (heldFocus && focused != nullptr && focused != this && getTopLevelComponent()->isParentOf (focused)
        && isShowing())
        grabKeyboardFocus();
}

void InteractiveSlider::InlineEditLabel::InlineConfirmTextEditor::returnPressed()
{
    if (auto confirm = onConfirm)
        confirm();
    else
        juce::TextEditor::returnPressed();
}

/*
 * Builds the panels that a dialog host shows and places their header row, message, text field and
 * buttons. The constructors style and add the children; a change of size then runs resized, which
 * does the placing. The confirm and the preset-name content share the layout helpers at the top,
 * so their header rows and buttons follow the same geometry. The contents decide nothing
 * themselves: button clicks and submit are wired from outside.
 */
#include "toolkit/dialogs/DialogContents.h"

#include "toolkit/look/EmbeddedFonts.h"
#include "toolkit/look/Palette.h"
#include "toolkit/look/PanelRenderer.h"

namespace KorDialog
{
namespace
{
const juce::String headerTextValue { "Korvel  |" };
constexpr float dialogTextHeight = 16.0f;
constexpr float presetMessageHeight = 15.0f;
constexpr float panelCornerRadius = 12.0f;

constexpr int buttonWidth = 128;
constexpr int buttonHeight = 32;
constexpr int buttonGap = 20;
constexpr int buttonBottomOffset = 54;
constexpr int pairWidth = 2 * buttonWidth + buttonGap;

juce::Font dialogFont() { return EmbeddedFonts::mediumFontNoFallback (dialogTextHeight); }

void setUpHeader (juce::Component& owner, juce::Label& header, juce::Label& title, const juce::String& titleText)
{
    header.setText (headerTextValue, juce::dontSendNotification);
    header.setFont (EmbeddedFonts::boldFontNoFallback (dialogTextHeight));
    title.setText (titleText, juce::dontSendNotification);
    title.setFont (dialogFont());

    for (auto* label : { &header, &title })
    {
        label->setColour (juce::Label::textColourId, KorColours::lightText);
        label->setJustificationType (juce::Justification::centredLeft);
        owner.addAndMakeVisible (*label);
    }
}

void setUpMessage (juce::Component& owner, korvel::ui::ModalMessageLabel& label, const juce::String& message)
{
    // The text goes in last because ModalMessageLabel builds its layout when the text changes,
    // with the font it has at that moment.
    label.setFont (dialogFont());
    label.setColour (juce::Label::textColourId, KorColours::white);
    label.setJustificationType (juce::Justification::centred);
    label.setText (message, juce::dontSendNotification);
    owner.addAndMakeVisible (label);
}

// The header and the title share one row: the header as wide as its text, the title the rest.
void layOutHeaderRow (juce::Label& header, juce::Label& title, int width, int rowHeight)
{
    // The 24 is a margin of 12 on either side. At a width of 480 the row is 456 wide; a header
    // text measuring 70 gets 80, and the title starts at 92 with the remaining 376. The limit to
    // rowWidth keeps the title's width from going negative.
    const auto rowWidth = juce::jmax (width - 24, 0);
    const auto headerWidth
        = juce::jmin (rowWidth, EmbeddedFonts::measureTextWidth (headerTextValue, header.getFont()) + 10);
    header.setBounds (12, 6, headerWidth, rowHeight);
    title.setBounds (12 + headerWidth, 6, rowWidth - headerWidth, rowHeight);
}

void layOutButtonPair (BarButton& confirm, BarButton& cancel, int width, int height)
{
    const auto y = height - buttonBottomOffset;

    // Visibility decides the layout, so cancel must be shown or hidden before this runs. At a
    // width of 480 the pair takes 2 * 128 + 20 = 276: confirm starts at 102 and cancel at 250. A
    // confirm button on its own is centred.
    if (cancel.isVisible())
    {
        const auto x = (width - pairWidth) / 2;
        confirm.setBounds (x, y, buttonWidth, buttonHeight);
        cancel.setBounds (x + buttonWidth + buttonGap, y, buttonWidth, buttonHeight);
    }
    else
    {
        confirm.setBounds ((width - buttonWidth) / 2, y, buttonWidth, buttonHeight);
    }
}
} // namespace

void styleDialogButton (BarButton& button, const juce::String& text)
{
    button.setButtonText (text.toUpperCase());
    button.drawOutline = false;
    button.lightText = true;
    button.flatStyle = true;
    button.enableHoverTint();
    button.setCornerRadius (12.0f);
    button.setRoundedCorners (true, true, true, true);
}

// The panel's rounded corners leave parts of the bounds uncovered, so what lies behind must still
// be drawn.
KorModalContent::KorModalContent() { setOpaque (false); }

// dialogLook is destroyed before the Component base, which must not refer to it by then.
KorModalContent::~KorModalContent() { setLookAndFeel (nullptr); }

void KorModalContent::paint (juce::Graphics& g)
{
    auto style = PanelRenderer::defaultPanelStyle();
    style.cornerRadius = panelCornerRadius;
    PanelRenderer::drawPanel (g, getLocalBounds().toFloat(), style);
}

bool KorDialogTextEditor::keyPressed (const juce::KeyPress& key)
{
    // The framework's editor would keep Escape to itself; passed on, it reaches the dialog's host.
    if (key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    return juce::TextEditor::keyPressed (key);
}

void KorDialogTextEditor::returnPressed()
{
    if (onReturn)
        onReturn();
    else
        juce::TextEditor::returnPressed();
}

ConfirmContent::ConfirmContent (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                                const juce::String& cancelText)
    : confirmButton (confirmText.isEmpty() ? "OK" : confirmText, dialogFont())
    , cancelButton (cancelText.isEmpty() ? "CANCEL" : cancelText, dialogFont())
{
    styleDialogButton (confirmButton, confirmButton.getName());
    styleDialogButton (cancelButton, cancelButton.getName());

    setUpHeader (*this, headerLabel, titleLabel, title);
    setUpMessage (*this, messageLabel, message);

    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);
    // addAndMakeVisible has just shown the button, so hiding it comes after that, and before
    // setSize, whose layout depends on it.
    cancelButton.setVisible (cancelText.isNotEmpty());

    // The 28 and the 112 mirror the margins in resized, so an unclamped height gives the message
    // exactly what it asked for. A message of 100 makes the panel 212 high; one of 300 would need
    // 412, is held to 360 and scrolls within 248.
    const auto messageHeight = messageLabel.getRequiredHeight (width - 28);
    setSize (width, juce::jlimit (minHeight, maxHeight, messageHeight + 112));
}

void ConfirmContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto top = juce::jmin (h, 40);

    layOutHeaderRow (headerLabel, titleLabel, w, juce::jmax (top - 12, 0));
    // At a height of 212 the message runs from 46 to 146, and the buttons start at 158.
    messageLabel.setBounds (14, top + 6, juce::jmax (w - 28, 0),
                            juce::jmax (juce::jmin (h - top, juce::jmax (h - 100, 0)) - 12, 0));
    layOutButtonPair (confirmButton, cancelButton, w, h);
}

TextInputContent::TextInputContent (const juce::String& title, const juce::String& message,
                                    const juce::String& initialText)
    : confirmButton ("OK", dialogFont())
    , cancelButton ("CANCEL", dialogFont())
{
    styleDialogButton (confirmButton, confirmButton.getName());
    styleDialogButton (cancelButton, cancelButton.getName());

    setUpHeader (*this, headerLabel, titleLabel, title);
    setUpMessage (*this, messageLabel, message);

    textField.setMultiLine (false);
    textField.setReturnKeyStartsNewLine (false);
    textField.setFont (dialogFont());
    textField.applyFontToAllText (dialogFont());
    textField.setJustification (juce::Justification::centred);
    textField.setText (initialText, false);
    textField.setColour (juce::TextEditor::backgroundColourId, KorColours::flatFill);
    textField.setColour (juce::TextEditor::textColourId, KorColours::white);
    textField.setColour (juce::TextEditor::outlineColourId, KorColours::transparent);
    textField.setColour (juce::TextEditor::focusedOutlineColourId, KorColours::transparent);
    textField.setColour (juce::TextEditor::highlightColourId, KorColours::textSelection);
    textField.setColour (juce::TextEditor::highlightedTextColourId, KorColours::white);
    textField.setColour (juce::CaretComponent::caretColourId, KorColours::accent);
    textField.setColour (juce::ScrollBar::thumbColourId, KorColours::scrollThumb);
    textField.setColour (juce::ScrollBar::trackColourId, KorColours::blendLow);
    // submit is still empty here and is looked up only when Return is pressed, so it can be set
    // after construction.
    textField.onReturn = [this]
    {
        if (submit)
            submit();
    };
    addAndMakeVisible (textField);

    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);

    // This class has no resized of its own; a derived class has to place the children.
    setSize (640, 384);
}

PresetNameContent::PresetNameContent (const juce::String& title, const juce::String& message,
                                      const juce::String& initialName)
    : TextInputContent (title, message, initialName)
{
    // The base constructor has already set 640 by 384, but this class's resized could not run from
    // there. The change of height to 224 triggers the first layout.
    setSize (width, height);

    // Setting a font does not rebuild the label's stored text layout, so resized is called
    // directly; the label's bounds stay as they are.
    messageLabel.setFont (EmbeddedFonts::mediumFontNoFallback (presetMessageHeight));
    messageLabel.resized();
    messageLabel.repaint();

    styleDialogButton (confirmButton, "SAVE");
}

void PresetNameContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto top = juce::jmin (h, 48);

    layOutHeaderRow (headerLabel, titleLabel, w, juce::jmax (top - 12, 0));

    // The message and the field sit as one block, centred in the space above the buttons.
    const auto mh = juce::jlimit (36, 48, messageLabel.getRequiredHeight (w - 24) + 12);
    // The 94 is the gap of 8 above the field, its height of 32 and the buttons' offset of 54. At a
    // height of 224 with mh at 36, m is (224 - 48 - 36 - 94) / 2 = 23: the field ends at 147 and
    // the buttons start at 170, again 23 further down.
    const auto m = juce::jmax ((h - top - mh - 94) / 2, 0);

    messageLabel.setBounds (12, m + top + 6, juce::jmax (w - 24, 0), juce::jmax (mh - 12, 0));
    textField.setBounds (24, m + top + 8 + mh, juce::jmax (w - 48, 0), 32);
    layOutButtonPair (confirmButton, cancelButton, w, h);
}
} // namespace KorDialog

/*
 * Wraps the message into a stored layout and paints that, shifted by the scroll bar's position.
 * resized rebuilds both the layout and the scroll range, so changes of text and colour go through
 * it. Scrolling leaves the layout alone: the wheel moves the bar, and the bar's callback repaints.
 */
#include "toolkit/dialogs/ModalMessageLabel.h"

#include "toolkit/look/Palette.h"
#include <cmath>

namespace korvel::ui
{
namespace
{
constexpr int heightMargin = 4;
constexpr double scrollSingleStep = 20.0;
} // namespace

ModalMessageLabel::ModalMessageLabel()
{
    setEditable (false, false, false);
    setWantsKeyboardFocus (false);

    addChildComponent (scrollBar);
    scrollBar.setColour (juce::ScrollBar::thumbColourId, KorColours::scrollThumb);
    scrollBar.setColour (juce::ScrollBar::trackColourId, KorColours::transparent);
    scrollBar.setSingleStepSize (scrollSingleStep);
    scrollBar.addListener (this);
}

ModalMessageLabel::~ModalMessageLabel() { scrollBar.removeListener (this); }

juce::AttributedString ModalMessageLabel::makeText() const
{
    juce::AttributedString text;
    text.append (getText(), getFont(), findColour (juce::Label::textColourId));
    text.setJustification (juce::Justification::centred);
    text.setWordWrap (juce::AttributedString::byChar);
    return text;
}

int ModalMessageLabel::getRequiredHeight (int width) const
{
    juce::TextLayout measured;
    // Uses the same inset as textColumnWidth, so the text wraps here as it will in a label of that
    // width: 452 leaves a column of 438.
    measured.createLayout (makeText(), (float) juce::jmax (width - textColumnInset, 1));
    return (int) std::ceil (measured.getHeight()) + heightMargin;
}

void ModalMessageLabel::resized()
{
    layout.createLayout (makeText(), (float) textColumnWidth());

    const auto textHeight = (double) layout.getHeight();
    scrollBar.setBounds (getWidth() - scrollBarWidth, 0, scrollBarWidth, getHeight());
    // Text 300 high in a label of 248 gives a range of 304, so the start can go up to 56. Shorter
    // text gets the label's own height as its range.
    scrollBar.setRangeLimits (0.0, juce::jmax (textHeight + heightMargin, (double) getHeight()));
    scrollBar.setCurrentRange (scrollBar.getCurrentRangeStart(), (double) getHeight());
    scrollBar.setVisible (textHeight + heightMargin > getHeight());
}

void ModalMessageLabel::paint (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (0, 0, juce::jmax (getWidth() - textColumnInset, 0), getHeight());

    const auto textHeight = layout.getHeight();
    // Scrolled text starts at the top and moves up with the bar; text that fits is centred.
    const auto y = scrollBar.isVisible() ? (float) -scrollBar.getCurrentRangeStart()
                                         : juce::jmax (((float) getHeight() - textHeight) / 2.0f, 0.0f);
    layout.draw (g, { 0.0f, y, (float) textColumnWidth(), textHeight });
}

void ModalMessageLabel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (!scrollBar.isVisible())
        return;

    // A positive deltaY lowers the start and so scrolls towards the top; 0.25 on a stepped wheel
    // moves the text by 35.
    const auto step = wheel.isSmooth ? smoothWheelStep : wheelStep;
    scrollBar.setCurrentRange (scrollBar.getCurrentRangeStart() - wheel.deltaY * step, scrollBar.getCurrentRangeSize());
}

void ModalMessageLabel::textWasChanged()
{
    // resized keeps the current start, so new text is put back to its top first.
    scrollBar.setCurrentRangeStart (0.0);
    resized();
    repaint();
}

void ModalMessageLabel::colourChanged()
{
    resized();
    repaint();
}

void ModalMessageLabel::scrollBarMoved (juce::ScrollBar*, double) { repaint(); }
} // namespace korvel::ui

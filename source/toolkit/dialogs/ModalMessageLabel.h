#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvel::ui
{
// The message of a dialog: wrapped and centred, and scrolled by its own thin bar when it is taller than its
// area. Not editable. Message thread only.
class ModalMessageLabel : public juce::Label, private juce::ScrollBar::Listener
{
public:
    static constexpr int scrollBarWidth = 10;
    static constexpr int textColumnInset = 14; // keeps the text clear of the bar
    static constexpr double wheelStep = 140.0;
    static constexpr double smoothWheelStep = 512.0;

    ModalMessageLabel();
    ~ModalMessageLabel() override;

    // The height that shows the whole text at the given width.
    int getRequiredHeight (int width) const;

    bool isScrollBarShown() const { return scrollBar.isVisible(); }
    double getScrollPosition() const { return scrollBar.getCurrentRangeStart(); }

    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

protected:
    void textWasChanged() override;

private:
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;
    juce::AttributedString makeText() const;
    int textColumnWidth() const { return juce::jmax (getWidth() - textColumnInset, 1); }

    juce::TextLayout layout;
    juce::ScrollBar scrollBar { true };
};
} // namespace korvel::ui

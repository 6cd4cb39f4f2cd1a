/*
 * Paints a rounded track and, over it, an accent bar as wide as the progress fraction of the
 * track.
 */
#include "toolkit/controls/LearnProgressBar.h"

#include "toolkit/look/Palette.h"

namespace
{
constexpr float barCornerRadius = 12.0f;
constexpr float visibleProgress = 0.001f;
} // namespace

void LearnProgressBar::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth(), height = (float) getHeight();

    g.setColour (KorColours::flatFill);
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, barCornerRadius);

    if (progress > visibleProgress)
    {
        g.setColour (KorColours::accent);
        // A width of 200 and a progress of 0.25 give a bar 50 wide.
        g.fillRoundedRectangle (0.0f, 0.0f, juce::jmax (width * progress, 0.0f), height, barCornerRadius);
    }
}

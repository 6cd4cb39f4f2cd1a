#pragma once

#include <juce_graphics/juce_graphics.h>

namespace PanelRenderer
{
// Stack Blur, in place: a horizontal pass over every row, then a vertical pass over every column. Each output
// pixel is a triangular weighting of the 2r + 1 pixels around it (the centre weighs r + 1), with the edge pixels
// standing in for everything beyond the border. The weighted sum is divided by multiplying and shifting, which
// costs a few operations per pixel and channel whatever the radius. The radius is held to 2 ... 254.
// Premultiplied ARGB images have all four channels blurred; RGB and single-channel images their three or one.
void stackBlur (juce::Image& image, int radius);

// The divisor's stand-in for a radius: sum * multiplier >> shift approximates sum / (r + 1)^2 to better than
// one part in 256, rounding so that a flat area keeps its value.
struct BlurDivision
{
    juce::uint32 multiplier;
    int shift;
};

BlurDivision blurDivisionFor (int radius) noexcept;
} // namespace PanelRenderer

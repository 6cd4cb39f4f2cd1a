#include "toolkit/look/StackBlur.h"

#include <array>

namespace PanelRenderer
{
namespace
{
constexpr int minimumRadius = 2;
constexpr int maximumRadius = 254;
constexpr int largestStack = 2 * maximumRadius + 1;

template <int channels>
struct Pixel
{
    std::array<juce::uint32, channels> c {};

    static Pixel read (const juce::uint8* p) noexcept
    {
        Pixel result;
        for (int i = 0; i < channels; ++i)
            result.c[(size_t) i] = p[i];
        return result;
    }

    void add (const Pixel& other, juce::uint32 weight = 1) noexcept
    {
        for (size_t i = 0; i < (size_t) channels; ++i)
            c[i] += other.c[i] * weight;
    }

    void subtract (const Pixel& other) noexcept
    {
        for (size_t i = 0; i < (size_t) channels; ++i)
            c[i] -= other.c[i];
    }
};

// Blurs one row or column of `count` pixels, `step` bytes apart. The stack is a ring holding the 2r + 1 source
// pixels under the kernel, so the line can be written back in place as the kernel moves along it.
template <int channels>
void blurLine (juce::uint8* first, int count, int step, int radius, BlurDivision division,
               std::array<Pixel<channels>, largestStack>& stack)
{
    using P = Pixel<channels>;

    const auto size = 2 * radius + 1;
    const auto last = count - 1;
    const auto source
        = [&] (int index) { return P::read (first + (size_t) juce::jlimit (0, last, index) * (size_t) step); };

    // sum: the weighted total under the kernel; leaving: the centre and the pixels left of it, whose weights
    // drop by one at each move; entering: the pixels right of the centre, whose weights rise by one.
    P sum, leaving, entering;

    for (int i = -radius; i <= radius; ++i)
    {
        const auto pixel = source (i);
        stack[(size_t) (i + radius)] = pixel;
        sum.add (pixel, (juce::uint32) (radius + 1 - std::abs (i)));
        (i <= 0 ? leaving : entering).add (pixel);
    }

    auto oldest = 0; // ring position of the pixel r places left of the centre

    for (int x = 0; x < count; ++x)
    {
        auto* out = first + (size_t) x * (size_t) step;
        for (size_t ch = 0; ch < (size_t) channels; ++ch)
            out[ch] = (juce::uint8) (((juce::uint64) sum.c[ch] * division.multiplier) >> division.shift);

        const auto incoming = source (x + radius + 1);
        const auto centreNext = (oldest + radius + 1) % size; // ring position of the pixel at x + 1

        sum.subtract (leaving);
        sum.add (entering);
        sum.add (incoming);

        leaving.subtract (stack[(size_t) oldest]);
        leaving.add (stack[(size_t) centreNext]);
        entering.subtract (stack[(size_t) centreNext]);
        entering.add (incoming);

        stack[(size_t) oldest] = incoming;
        oldest = (oldest + 1) % size;
    }
}

template <int channels>
void blurImage (juce::Image::BitmapData& data, int radius)
{
    const auto division = blurDivisionFor (radius);
    std::array<Pixel<channels>, largestStack> stack;

    for (int y = 0; y < data.height; ++y)
        blurLine<channels> (data.getLinePointer (y), data.width, data.pixelStride, radius, division, stack);

    for (int x = 0; x < data.width; ++x)
        blurLine<channels> (data.getPixelPointer (x, 0), data.height, data.lineStride, radius, division, stack);
}
} // namespace

BlurDivision blurDivisionFor (int radius) noexcept
{
    const auto divisor = (juce::uint64) (radius + 1) * (juce::uint64) (radius + 1);

    auto shift = 0;
    while ((juce::uint64 { 1 } << shift) <= 256 * divisor)
        ++shift;

    const auto power = juce::uint64 { 1 } << shift;
    return { (juce::uint32) ((power + divisor - 1) / divisor), shift };
}

void stackBlur (juce::Image& image, int radius)
{
    if (!image.isValid())
        return;

    radius = juce::jlimit (minimumRadius, maximumRadius, radius);
    juce::Image::BitmapData data { image, juce::Image::BitmapData::readWrite };

    switch (image.getFormat())
    {
        case juce::Image::ARGB:
            blurImage<4> (data, radius);
            break;
        case juce::Image::RGB:
            blurImage<3> (data, radius);
            break;
        case juce::Image::SingleChannel:
            blurImage<1> (data, radius);
            break;
        case juce::Image::UnknownFormat:
            break;
    }
}
} // namespace PanelRenderer

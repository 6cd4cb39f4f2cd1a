#include "state/StrictUtf8.h"

#include <cstring>
#include <iterator>
#include <limits>

namespace korvel::state
{
namespace
{
constexpr unsigned char byteOrderMark[] = { 0xef, 0xbb, 0xbf };

bool isContinuation (unsigned char byte) noexcept { return (byte & 0xc0) == 0x80; }
} // namespace

bool isStrictUtf8 (const void* data, size_t sizeInBytes) noexcept
{
    if (data == nullptr)
        return sizeInBytes == 0;

    const auto* bytes = static_cast<const unsigned char*> (data);
    size_t at = 0;

    while (at < sizeInBytes)
    {
        const auto lead = bytes[at];

        if (lead == 0)
            return false;

        if (lead < 0x80)
        {
            ++at;
            continue;
        }

        // The second byte's range is what rules out overlong forms (after E0 and F0), surrogates (after ED) and
        // code points above U+10FFFF (after F4); every later byte is a plain continuation byte.
        size_t length = 0;
        unsigned char secondLow = 0x80, secondHigh = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            length = 3;
            secondLow = lead == 0xe0 ? 0xa0 : 0x80;
            secondHigh = lead == 0xed ? 0x9f : 0xbf;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            length = 4;
            secondLow = lead == 0xf0 ? 0x90 : 0x80;
            secondHigh = lead == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return false;

        if (sizeInBytes - at < length)
            return false;

        if (bytes[at + 1] < secondLow || bytes[at + 1] > secondHigh)
            return false;

        for (size_t i = 2; i < length; ++i)
            if (!isContinuation (bytes[at + i]))
                return false;

        at += length;
    }

    return true;
}

std::optional<juce::String> strictUtf8Text (const void* data, size_t sizeInBytes)
{
    if (!isStrictUtf8 (data, sizeInBytes) || sizeInBytes > (size_t) std::numeric_limits<int>::max())
        return std::nullopt;

    return juce::String::fromUTF8 (static_cast<const char*> (data), (int) sizeInBytes);
}

std::optional<juce::String> loadStrictUtf8File (const juce::File& file)
{
    juce::MemoryBlock content;

    if (!file.existsAsFile() || !file.loadFileAsData (content))
        return std::nullopt;

    const auto* bytes = static_cast<const char*> (content.getData());
    auto size = content.getSize();

    if (size >= std::size (byteOrderMark) && std::memcmp (bytes, byteOrderMark, std::size (byteOrderMark)) == 0)
    {
        bytes += std::size (byteOrderMark);
        size -= std::size (byteOrderMark);
    }

    return strictUtf8Text (bytes, size);
}
} // namespace korvel::state

/*
 * Turns stored bytes into a juce::String only when all of them are well-formed text, and otherwise
 * yields nothing instead of a repaired string. A byte-order mark selects the route: UTF-16 is
 * first rewritten as UTF-8, anything else is taken as UTF-8 after its mark and trailing NULs are
 * dropped. Both routes end in the same strict check over the whole buffer, so the conversion may
 * leave some faults for it to catch.
 */
#include "state/StrictUtf8.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

namespace korvel::state
{
namespace
{
constexpr unsigned char byteOrderMark[] = { 0xef, 0xbb, 0xbf };

bool isContinuation (unsigned char byte) noexcept { return (byte & 0xc0) == 0x80; }

bool startsWith (const unsigned char* bytes, size_t size, std::initializer_list<unsigned char> mark) noexcept
{
    // The size test comes first because std::equal would otherwise read past a buffer shorter than
    // the mark.
    return size >= mark.size() && std::equal (mark.begin(), mark.end(), bytes);
}

// UTF-16 code units after their byte-order mark, as UTF-8; nothing for an odd byte left over, a surrogate without
// its pair or a NUL before the trailing ones. The result then passes the same check as any UTF-8 text.
std::optional<std::string> utf16AsUtf8 (const unsigned char* bytes, size_t size, bool bigEndian)
{
    if (size % 2 != 0)
        return std::nullopt;

    const auto unitAt = [&] (size_t index) -> juce::uint32
    {
        const auto first = bytes[2 * index], second = bytes[2 * index + 1];
        return bigEndian ? (juce::uint32) (first << 8 | second) : (juce::uint32) (second << 8 | first);
    };

    auto units = size / 2;

    // Only NULs at the end go. One further in is encoded as a zero byte, which isStrictUtf8 then
    // refuses.
    while (units > 0 && unitAt (units - 1) == 0)
        --units;

    std::string text;
    // Three bytes per unit is the worst case, since a surrogate pair spends two units on four
    // bytes.
    text.reserve (units * 3);

    for (size_t index = 0; index < units; ++index)
    {
        auto codePoint = unitAt (index);

        // A low surrogate met here has no partner, because the pair branch below steps over the
        // one it uses.
        if (codePoint >= 0xdc00 && codePoint <= 0xdfff)
            return std::nullopt;

        if (codePoint >= 0xd800 && codePoint <= 0xdbff)
        {
            // At the end of the text the 0 stands in for the absent unit and fails the range test.
            const auto low = index + 1 < units ? unitAt (index + 1) : 0;

            if (low < 0xdc00 || low > 0xdfff)
                return std::nullopt;

            // For example, D83D DE00 gives 0x10000 + (0x3d << 10) + 0x200 = 0x1f600.
            codePoint = 0x10000 + ((codePoint - 0xd800) << 10) + (low - 0xdc00);
            ++index;
        }

        char encoded[4];
        juce::CharPointer_UTF8 out (encoded);
        out.write ((juce::juce_wchar) codePoint);
        text.append (encoded, (size_t) (out.getAddress() - encoded));
    }

    return text;
}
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

        // NUL is legal UTF-8, but a juce::String ends at its first one, so whatever followed would
        // be lost silently.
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

        // Must precede the reads below. Since at < sizeInBytes, the subtraction cannot wrap,
        // whereas at + length might.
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
    // fromUTF8 takes an int, and a larger size could turn negative in the cast, which it reads as
    // "up to the terminator".
    if (!isStrictUtf8 (data, sizeInBytes) || sizeInBytes > (size_t) std::numeric_limits<int>::max())
        return std::nullopt;

    return juce::String::fromUTF8 (static_cast<const char*> (data), (int) sizeInBytes);
}

std::optional<juce::String> storedDocumentText (const void* data, size_t sizeInBytes)
{
    if (data == nullptr)
        return sizeInBytes == 0 ? std::optional<juce::String> (juce::String()) : std::nullopt;

    const auto* bytes = static_cast<const unsigned char*> (data);
    auto size = sizeInBytes;

    for (const bool bigEndian : { false, true })
    {
        // Neither FF nor FE can occur in UTF-8, so this test never claims a valid UTF-8 document.
        if (startsWith (bytes, size,
                        bigEndian ? std::initializer_list<unsigned char> { 0xfe, 0xff }
                                  : std::initializer_list<unsigned char> { 0xff, 0xfe }))
        {
            const auto text = utf16AsUtf8 (bytes + 2, size - 2, bigEndian);
            return text.has_value() ? strictUtf8Text (text->data(), text->size()) : std::nullopt;
        }
    }

    if (startsWith (bytes, size, { byteOrderMark[0], byteOrderMark[1], byteOrderMark[2] }))
    {
        bytes += std::size (byteOrderMark);
        size -= std::size (byteOrderMark);
    }

    // A document of nothing but a mark or NULs shrinks to size 0 and comes back as an empty
    // string, not as a refusal.
    while (size > 0 && bytes[size - 1] == 0)
        --size;

    return strictUtf8Text (bytes, size);
}
} // namespace korvel::state

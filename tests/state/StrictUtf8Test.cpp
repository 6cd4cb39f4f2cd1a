/*
 * Runs the UTF-8 check over a table of byte strings with expected verdicts: both sides of the
 * highest code point, broken and overlong sequences, and zero bytes, which are refused although
 * UTF-8 itself can encode them.
 */
#include "state/StrictUtf8.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using korvel::state::isStrictUtf8;

TEST (StrictUtf8, TakesWellFormedTextOnly)
{
    using namespace std::string_literals;

    struct Case
    {
        const char* what;
        // Holds its own length, since a plain character pointer would end at the first NUL and
        // hide the rest of the last two rows.
        std::string bytes;
        bool strict;
    };

    // An overlong form spends more bytes than needed: C0 AF carries the bits of 2F, a slash that
    // one byte already encodes.
    const Case cases[] = {
        { "nothing", "", true },
        { "plain text", "<MURLParams/>", true },
        { "two, three and four bytes", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\xa5\x81", true },
        { "the last code point", "\xf4\x8f\xbf\xbf", true },
        { "a byte-order mark", "\xef\xbb\xbf", true },
        { "a lead byte at the end", "<M><S></\xe5", false },
        { "a lead byte without its continuation bytes", "<M><S></\xe5T>", false },
        { "a continuation byte missing inside", "\xef\x63\xaf\x6f", false },
        { "a two-byte sequence cut off", "\xc9\xea", false },
        { "a lone continuation byte", "a\x80z", false },
        { "an overlong slash", "\xc0\xaf", false },
        { "an overlong NUL", "\xc0\x80", false },
        { "an overlong three-byte form", "\xe0\x80\xaf", false },
        { "an overlong four-byte form", "\xf0\x80\x80\xaf", false },
        { "a surrogate", "\xed\xa0\x80", false },
        { "above U+10FFFF", "\xf4\x90\x80\x80", false },
        { "a lead byte no sequence has", "\xf8\x88\x80\x80\x80", false },
        { "a NUL inside", "Fact"s + '\0' + "ory/Default.kor", false },
        { "a NUL at the end", "abc"s + '\0', false },
    };

    // The size is passed explicitly, so a trailing NUL counts as content: "abc" plus NUL is four
    // bytes.
    for (const auto& c : cases)
        EXPECT_EQ (isStrictUtf8 (c.bytes.data(), c.bytes.size()), c.strict) << c.what;
}
} // namespace

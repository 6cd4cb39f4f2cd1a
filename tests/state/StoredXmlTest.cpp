#include "state/StoredXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
using namespace korvel::state;

juce::String nested (int depth, const juce::String& open = "<e>", const juce::String& close = "</e>")
{
    return juce::String::repeatedString (open, depth) + juce::String::repeatedString (close, depth);
}

TEST (StoredXml, AcceptsSixtyFourLevelsAndRefusesSixtyFive)
{
    EXPECT_NE (parseStoredXml (nested (64)), nullptr);
    EXPECT_EQ (parseStoredXml (nested (65)), nullptr);

    // The same limit holds inside the binary wrapper that host states and slot blocks use.
    const auto wrapped = [] (const juce::String& text)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out << text;
        out.writeByte (0);
        out.flush();
        return block;
    };
    EXPECT_NE (parseStoredXmlBinary (wrapped (nested (64))), nullptr);
    EXPECT_EQ (parseStoredXmlBinary (wrapped (nested (65))), nullptr);
}

TEST (StoredXml, ADeepDocumentThatWouldOverflowTheParserIsRefusedUnparsed)
{
    EXPECT_FALSE (isNestingWithinLimit (nested (200000)));
    EXPECT_EQ (parseStoredXml (nested (200000)), nullptr);
}

// Each of these hides deep nesting from a naive count of tags; the framework's parser would still recurse.
TEST (StoredXml, CountsNestingTheWayTheParserReadsIt)
{
    struct Case
    {
        const char* what;
        juce::String text;
        bool withinLimit;
    };

    const Case cases[] = {
        { "empty elements do not nest", "<r>" + juce::String::repeatedString ("<e/>", 500) + "</r>", true },
        { "siblings do not nest", "<r>" + juce::String::repeatedString ("<e></e>", 500) + "</r>", true },
        { "comments and declarations are skipped", "<?xml version=\"1.0\"?><!-- <e><e> --><r/>", true },
        { "a comment opener inside a value", "<r v=\"<!--\">" + nested (70) + "--></r>", false },
        { "a closing tag inside a value", "<r>" + nested (70, "<e v=\"</e>\">") + "</r>", false },
        { "a self-closing mark inside text", "<r>" + nested (70, "<e>/>") + "</r>", false },
        { "an unclosed element does not close its parent", nested (70, "<e>", ""), false },
        { "mismatched closing names still close", nested (30, "<a>", "</b>"), true },
        { "markup inside character data is text", "<r><![CDATA[" + nested (100) + "]]></r>", true },
        { "a document type declaration", "<!DOCTYPE r [<!ENTITY x \"y\">]><r>&x;</r>", false },
        { "an entity whose name is markup", "<r>&" + nested (3) + ";</r>", false },
        { "a character reference cut off at the end", "<r>&#x", false },
        { "a processing instruction the parser would meet for ever", "<a><?p?>b</a>", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isNestingWithinLimit (c.text), c.withinLimit) << c.what;
}

// Each name the parser has not met before costs it as much as all the names it knows, so a document of names of its
// own is refused once it holds more than any of ours could; a name met again, or text that only looks like one, is
// free.
TEST (StoredXml, RefusesMoreNamesThanAnyOfOurFormatsHolds)
{
    const auto withNames = [] (int count)
    {
        juce::String text ("<r");
        for (int i = 0; i < (count - 1) / 2; ++i)
            text << " a" << i << "=\"1\"";
        text << ">";
        for (int i = (count - 1) / 2 + 1; i < count; ++i)
            text << "<t" << i << "/>";
        return text + "</r>";
    };

    EXPECT_NE (parseStoredXml (withNames (maxStoredXmlNames)), nullptr);
    EXPECT_NE (parseStoredXml (withNames (maxStoredXmlNames - 1)), nullptr);
    EXPECT_EQ (parseStoredXml (withNames (maxStoredXmlNames + 1)), nullptr);
    EXPECT_EQ (parseStoredXml (withNames (maxStoredXmlNames + 2)), nullptr);

    const auto repeated
        = "<r>" + juce::String::repeatedString ("<PARAM id=\"a\" value=\"1\" id=\"b\"/>", 100000) + "</r>";
    EXPECT_NE (parseStoredXml (repeated), nullptr);

    juce::String onlyLookLikeNames ("<r v=\"");
    for (int i = 0; i < 2 * maxStoredXmlNames; ++i)
        onlyLookLikeNames << "<e" << i << " a" << i << "='1'/>";
    onlyLookLikeNames << "\"><!--";
    for (int i = 0; i < 2 * maxStoredXmlNames; ++i)
        onlyLookLikeNames << "<e" << i << "/>";
    onlyLookLikeNames << "--><![CDATA[" << withNames (2 * maxStoredXmlNames) << "]]></r>";
    EXPECT_NE (parseStoredXml (onlyLookLikeNames), nullptr);
}

TEST (StoredXml, Base64CountsMustFitTheText)
{
    juce::MemoryBlock original ("0123456789", 10);
    const auto text = original.toBase64Encoding();

    juce::MemoryBlock decoded;
    ASSERT_TRUE (decodeBase64Block (text, decoded));
    EXPECT_EQ (decoded, original);

    const char* refused[] = {
        "-1.AAAA",       // negative: the framework would try to allocate four gigabytes less one byte
        "4.AAAA",        // four characters carry three bytes, not four
        "2147483647.AA", // far more than the text holds
        "4294967297.AA", // wraps to 1 in 32 bits but is not 1
        "99999999999999999999999.AA",
        "no dot at all",
    };

    for (const auto* bad : refused)
    {
        juce::MemoryBlock block;
        EXPECT_FALSE (decodeBase64Block (bad, block)) << bad;
    }

    juce::MemoryBlock empty;
    EXPECT_TRUE (decodeBase64Block (juce::MemoryBlock().toBase64Encoding(), empty));
    EXPECT_TRUE (empty.isEmpty());
}
} // namespace

#include "state/StoredXml.h"

#include "state/StrictUtf8.h"

#include <string_view>
#include <unordered_set>

namespace korvel::state
{
namespace
{
using juce::juce_wchar;
using CharPointer = juce::String::CharPointerType;

// The framework's binary XML wrapper starts with this number, then the text's length, then the text.
constexpr juce::uint32 binaryXmlMagic = 0x21324356;
constexpr size_t binaryXmlHeaderBytes = 8;

// Walks a text the way the framework's XML parser does, step for step, but keeps a count of open elements in place
// of the parser's recursion, and records nothing else. Wherever the parser moves its read position, so does this;
// that is the only way the count stays exact on malformed input, where the parser carries on after errors. Where
// the parser would spin for good the walk does not follow it: a processing instruction inside the root element, and
// any step that neither moves the read position nor closes an element, refuse the text.
class NestingProbe
{
public:
    NestingProbe (const juce::String& text, int limit)
        : input (text.getCharPointer())
        , maxDepth (limit)
    {
    }

    bool withinLimit()
    {
        if (input.isEmpty())
            return true;

        // Before the root element the parser steps over processing instructions (the XML declaration, a style
        // sheet's) as it steps over comments, and goes on; only inside an element does it meet one again for ever.
        piecesBeforeRoot = true;
        skipNextWhiteSpace();
        piecesBeforeRoot = false;

        if (refused || input.compareUpTo (juce::CharPointer_ASCII ("<!DOCTYPE"), 9) == 0)
            return false;

        if (readStartTag() != Tag::open)
            return !refused;

        // Every step either moves the read position or closes an element, and closing cannot go on for ever, so
        // the walk ends on any text. A step that neither moves nor closes is where the parser itself would spin
        // for good (it rewinds over a construct it skipped and finds it again), so it is refused.
        int depth = 1;

        while (depth > 0)
        {
            if (depth > maxDepth || refused)
                return false;

            const auto before = input;
            const auto step = readChildStep();

            if (step == 0 && input == before)
                return false;

            depth += step;
        }

        return !refused;
    }

private:
    enum class Tag
    {
        none,   // no element: the parser's caller stops reading children
        closed, // an empty element, or one the parser abandoned without reading children
        open    // the parser goes on to read this element's children
    };

    CharPointer input;
    const int maxDepth;
    bool outOfData = false;
    bool refused = false;
    bool piecesBeforeRoot = false;
    std::unordered_set<std::string_view> names;

    // A name the parser enters in its table: a tag when it makes an element, an attribute's when a value follows.
    void noteName (CharPointer start, CharPointer end)
    {
        names.emplace (start.getAddress(), (size_t) (end.getAddress() - start.getAddress()));

        if ((int) names.size() > maxStoredXmlNames)
            refused = true;
    }

    static bool isIdentifierChar (juce_wchar c) noexcept
    {
        static constexpr juce::uint32 legalChars[] = { 0, 0x7ff6000, 0x87fffffe, 0x7fffffe, 0 };

        if (c < (juce_wchar) (std::size (legalChars) * 32))
            return (legalChars[c >> 5] & (juce::uint32) (1u << (c & 31))) != 0;

        return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
    }

    static CharPointer endOfToken (CharPointer p) noexcept
    {
        while (isIdentifierChar (*p))
            ++p;

        return p;
    }

    juce_wchar readNextChar() noexcept
    {
        auto c = input.getAndAdvance();

        if (c == 0)
        {
            outOfData = true;
            --input;
        }

        return c;
    }

    void skipNextWhiteSpace()
    {
        for (;;)
        {
            input.incrementToEndOfWhitespace();

            if (input.isEmpty())
            {
                outOfData = true;
                return;
            }

            if (*input == '<' && input[1] == '!' && input[2] == '-' && input[3] == '-')
            {
                input += 4;
                auto close = input.indexOf (juce::CharPointer_ASCII ("-->"));

                if (close < 0)
                {
                    outOfData = true;
                    return;
                }

                input += close + 3;
                continue;
            }

            // The parser skips a processing instruction here, and inside an element it then rewinds over it and
            // finds it again, for ever.
            if (*input == '<' && input[1] == '?')
            {
                if (!piecesBeforeRoot)
                {
                    refused = outOfData = true;
                    return;
                }

                input += 2;
                auto close = input.indexOf (juce::CharPointer_ASCII ("?>"));

                if (close < 0)
                {
                    outOfData = true;
                    return;
                }

                input += close + 2;
                continue;
            }

            return;
        }
    }

    // Steps over an entity reference; true when the parser would read its expansion as markup. Without a document
    // type declaration an unknown entity expands to its own name, which is markup when it starts with "<".
    bool skipEntity()
    {
        ++input;

        for (auto [name, length] :
             { std::pair { "amp;", 4 }, { "quot;", 5 }, { "apos;", 5 }, { "lt;", 3 }, { "gt;", 3 } })
        {
            if (input.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (name), length) == 0)
            {
                input += length;
                return false;
            }
        }

        if (*input == '#')
        {
            ++input;

            if (*input == 'x' || *input == 'X')
            {
                ++input;

                for (int numChars = 0; input[0] != ';'; ++input)
                    if (juce::CharacterFunctions::getHexDigitValue (input[0]) < 0 || ++numChars > 8)
                        break;

                // The parser steps over the character that ended the reference, even when that is the end of the
                // text, and would then read past it.
                if (input[0] == 0)
                {
                    refused = outOfData = true;
                    return false;
                }

                ++input;
            }
            else if (input[0] >= '0' && input[0] <= '9')
            {
                for (int numChars = 0;; ++input)
                {
                    if (input[0] == 0)
                        return false;

                    if (input[0] == ';' || ++numChars > 12)
                        break;
                }

                ++input;
            }

            return false;
        }

        auto closingSemiColon = input.indexOf ((juce_wchar) ';');

        if (closingSemiColon < 0)
        {
            outOfData = true;
            return false;
        }

        const bool markup = *input == '<' && closingSemiColon > 1;
        input += closingSemiColon + 1;
        return markup;
    }

    void skipQuotedString()
    {
        auto quote = readNextChar();

        while (!outOfData)
        {
            auto c = readNextChar();

            if (c == quote)
                break;

            --input;

            if (c == '&')
            {
                skipEntity();
                continue;
            }

            for (;;)
            {
                auto character = *input;

                if (character == quote)
                {
                    ++input;
                    return;
                }

                if (character == '&')
                    break;

                if (character == 0)
                {
                    outOfData = true;
                    break;
                }

                ++input;
            }
        }
    }

    Tag readStartTag()
    {
        skipNextWhiteSpace();

        if (outOfData || *input != '<')
            return Tag::none;

        ++input;
        auto end = endOfToken (input);

        if (end == input)
        {
            skipNextWhiteSpace();
            end = endOfToken (input);

            if (end == input)
                return Tag::none;
        }

        noteName (input, end);
        input = end;

        for (;;)
        {
            skipNextWhiteSpace();
            auto c = *input;

            if (c == '/' && input[1] == '>')
            {
                input += 2;
                return Tag::closed;
            }

            if (c == '>')
            {
                ++input;
                return Tag::open;
            }

            if (!isIdentifierChar (c))
                return Tag::closed;

            const auto nameStart = input;
            const auto nameEnd = input = endOfToken (input);
            skipNextWhiteSpace();

            if (readNextChar() != '=')
                return Tag::closed;

            skipNextWhiteSpace();

            if (*input != '"' && *input != '\'')
                return Tag::closed;

            noteName (nameStart, nameEnd);
            skipQuotedString();
        }
    }

    // One turn of the parser's loop over an element's children: +1 when it enters a child's children, -1 when the
    // element ends (its closing tag, the end of the text, or a stop the parser makes), 0 otherwise.
    int readChildStep()
    {
        auto preWhitespaceInput = input;
        skipNextWhiteSpace();

        if (outOfData)
            return -1;

        if (*input == '<')
        {
            if (input[1] == '/')
            {
                auto closeTag = input.indexOf ((juce_wchar) '>');

                if (closeTag >= 0)
                    input += closeTag + 1;

                return -1;
            }

            if (input[1] == '!' && (input + 2).compareUpTo (juce::CharPointer_ASCII ("[CDATA["), 7) == 0)
            {
                input += 9;

                for (;; ++input)
                {
                    if (*input == 0)
                    {
                        outOfData = true;
                        break;
                    }

                    if (*input == ']' && input[1] == ']' && input[2] == '>')
                    {
                        input += 3;
                        break;
                    }
                }

                return 0;
            }

            switch (readStartTag())
            {
                case Tag::none:
                    return -1;
                case Tag::closed:
                    return 0;
                case Tag::open:
                    return 1;
            }
        }

        input = preWhitespaceInput;

        for (;;)
        {
            auto c = *input;

            if (c == '<')
            {
                if (input[1] == '!' && input[2] == '-' && input[3] == '-')
                {
                    input += 4;
                    auto close = input.indexOf (juce::CharPointer_ASCII ("-->"));

                    if (close < 0)
                    {
                        outOfData = true;
                        return -1;
                    }

                    input += close + 3;
                    continue;
                }

                return 0;
            }

            if (c == 0)
            {
                outOfData = true;
                return -1;
            }

            if (c == '&')
            {
                if (skipEntity())
                {
                    refused = true;
                    return -1;
                }

                continue;
            }

            for (;; ++input)
            {
                auto next = *input;

                if (next == '\r' && input[1] == '\n')
                    continue;

                if (next == '<' || next == '&')
                    break;

                if (next == 0)
                {
                    outOfData = true;
                    return -1;
                }
            }
        }
    }
};
} // namespace

bool isNestingWithinLimit (const juce::String& text, int maxDepth)
{
    return NestingProbe (text, maxDepth).withinLimit();
}

std::unique_ptr<juce::XmlElement> parseStoredXml (const juce::String& text)
{
    if (!isNestingWithinLimit (text))
        return {};

    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> parseStoredXmlBinary (const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= binaryXmlHeaderBytes
        || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return {};

    const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (declaredLength <= 0)
        return {};

    const auto available = sizeInBytes - binaryXmlHeaderBytes;
    const auto length = juce::jmin (available, (size_t) declaredLength);
    const auto* text = static_cast<const char*> (data) + binaryXmlHeaderBytes;

    // The framework's own reader stops at the first NUL, so terminators counted into the length are no damage.
    auto textBytes = length;

    while (textBytes > 0 && text[textBytes - 1] == 0)
        --textBytes;

    const auto checked = strictUtf8Text (text, textBytes);
    return checked.has_value() ? parseStoredXml (*checked) : nullptr;
}

bool decodeBase64Block (const juce::String& text, juce::MemoryBlock& destination)
{
    const auto dot = text.indexOfChar ('.');

    if (dot < 0)
        return false;

    // The count is read as the framework reads it (white space, a sign, digits), but wide enough not to wrap.
    const auto countText = text.substring (0, dot).trimStart();
    const bool negative = countText.startsWithChar ('-');
    const auto digits = countText.substring (countText.startsWithChar ('-') || countText.startsWithChar ('+') ? 1 : 0)
                            .initialSectionContainingOnly ("0123456789");

    if (negative && digits.containsAnyOf ("123456789"))
        return false;

    // Every character the framework's decoder takes carries six bits; anything else it skips.
    juce::int64 capacityBits = 0;

    for (auto p = text.getCharPointer() + dot + 1; !p.isEmpty(); ++p)
        if (*p >= '+' && *p < '+' + 80)
            capacityBits += 6;

    const auto significant = digits.trimCharactersAtStart ("0");

    if (significant.length() > 15 || significant.getLargeIntValue() * 8 > capacityBits)
        return false;

    destination.reset();
    return destination.fromBase64Encoding (text);
}
} // namespace korvel::state

#pragma once

#include <juce_core/juce_core.h>

namespace korvel::state
{
// The one way a stored document becomes XML, shared by preset files, host states and slot blocks. The framework's
// parser recurses once per level of nesting, so a hostile file could exhaust the stack of the host's thread; these
// readers measure the nesting first and refuse anything deeper than any of our formats could be.
constexpr int maxStoredXmlDepth = 64;

// The parser also enters every tag and attribute name it meets in one table the whole process shares, kept in order,
// so each name it has not seen before costs as much as the table is long: a document of many names of its own takes
// the square of their number. Our formats use a few dozen names; a document with more than this is refused unread.
constexpr int maxStoredXmlNames = 1000;

// True when the framework's parser, reading this text, would never be more than maxDepth elements deep, would meet
// no more than maxStoredXmlNames different tag and attribute names, and would come to an end. A document type
// declaration counts as too deep: its entities can expand into markup that no count of the text can see. A
// processing instruction other than the XML declaration is refused too, since inside an element the parser skips it,
// rewinds and meets it again for ever. None of our formats carries either.
bool isNestingWithinLimit (const juce::String& text, int maxDepth = maxStoredXmlDepth);

// Parses a document from text; null when it is refused or does not parse. Text elements holding only white space
// are dropped, as the framework's parser does by default.
std::unique_ptr<juce::XmlElement> parseStoredXml (const juce::String& text);

// Reads the framework's binary wrapper around an XML text (the form copyXmlToBinary writes) through parseStoredXml.
std::unique_ptr<juce::XmlElement> parseStoredXmlBinary (const void* data, size_t sizeInBytes);

inline std::unique_ptr<juce::XmlElement> parseStoredXmlBinary (const juce::MemoryBlock& block)
{
    return parseStoredXmlBinary (block.getData(), block.getSize());
}

// Decodes the framework's own base-64 text ("<byte count>.<characters>") into a block. Refuses a count that is
// negative or larger than the characters can carry, which the framework would try to allocate.
bool decodeBase64Block (const juce::String& text, juce::MemoryBlock& destination);
} // namespace korvel::state

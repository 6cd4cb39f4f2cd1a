#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace korvel::state
{
// The one gate every text from outside passes before it becomes a juce::String: host states, preset files, the
// shipped-preset manifest and the names found in the preset folders. The framework's strings step through UTF-8 by
// each sequence's lead byte and trust what follows, so a cut-off or malformed sequence makes them read past the
// end of their buffer, and a name made from one can corrupt the heap. Any thread; no allocation but the result.

// True when the bytes are well-formed UTF-8: every sequence complete, in its shortest form, no surrogate, nothing
// above U+10FFFF, and no NUL anywhere.
bool isStrictUtf8 (const void* data, size_t sizeInBytes) noexcept;

// The text the bytes hold, or nothing when they fail isStrictUtf8.
std::optional<juce::String> strictUtf8Text (const void* data, size_t sizeInBytes);

// The text of a stored document as editors and other programs save it: UTF-8, with or without a byte-order mark,
// or UTF-16 in either byte order after its byte-order mark; NULs at the very end, which some writers count into
// the text, are no part of it. Nothing when the bytes are not well-formed in their encoding (a NUL inside, a
// surrogate without its pair, an odd byte left over), as for isStrictUtf8.
std::optional<juce::String> storedDocumentText (const void* data, size_t sizeInBytes);
} // namespace korvel::state

#pragma once

#include <juce_core/juce_core.h>

namespace korvel::state
{
// Lookups into the table of resources compiled into the plug-in (BinaryData). The table itself is generated from
// the files under resources/ and names each resource after its file.

struct EmbeddedBytes
{
    const char* data = nullptr;
    int size = 0;

    bool isEmpty() const noexcept { return data == nullptr || size <= 0; }
};

// The resource name the generator gives a file: letters and digits stay, anything else becomes "_", and a leading
// digit gets a "_" in front. "Kick Natural Decay.kor" gives "Kick_Natural_Decay_kor".
juce::String resourceNameForFile (const juce::String& fileName);

// The resource of this name; empty when the name is unknown.
EmbeddedBytes findResource (const juce::String& resourceName);

// The resource made from a file of this name, found in the table's list of file names ignoring case.
EmbeddedBytes findResourceByFileName (const juce::String& fileName);
} // namespace korvel::state

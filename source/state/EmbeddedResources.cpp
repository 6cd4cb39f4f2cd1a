/*
 * Finds embedded files either by the generated resource name or by the original file name, both
 * ending in findResource.
 */
#include "state/EmbeddedResources.h"

#include "BinaryData.h"

namespace korvel::state
{
juce::String resourceNameForFile (const juce::String& fileName)
{
    juce::String name;

    for (auto c : fileName)
        name << (juce::CharacterFunctions::isLetterOrDigit (c) ? juce::String::charToString (c) : juce::String ("_"));

    // An empty name has a null first character, which is no digit, so it stays empty.
    if (juce::CharacterFunctions::isDigit (name[0]))
        name = "_" + name;

    return name;
}

EmbeddedBytes findResource (const juce::String& resourceName)
{
    EmbeddedBytes bytes;
    bytes.data = BinaryData::getNamedResource (resourceName.toRawUTF8(), bytes.size);

    if (bytes.data == nullptr)
        bytes.size = 0;

    return bytes;
}

EmbeddedBytes findResourceByFileName (const juce::String& fileName)
{
    // Both lists share one index, so a file name's position gives its resource name.
    for (int index = 0; index < BinaryData::namedResourceListSize; ++index)
        if (fileName.equalsIgnoreCase (BinaryData::originalFilenames[index]))
            return findResource (BinaryData::namedResourceList[index]);

    return {};
}
} // namespace korvel::state

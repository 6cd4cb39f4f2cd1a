/*
 * Edits the PARAM children of A/B slot trees and converts whole trees to and from the framework's
 * binary XML. Decoding normalises what it parsed, while encoding writes the tree exactly as given,
 * so a caller that wants a normalised block normalises first. Changes are made on the tree passed
 * in, without an undo manager.
 */
#include "state/SlotTree.h"

#include "state/StateGuards.h"
#include "state/StoredXml.h"

namespace korvel::state
{
void normaliseSlotTree (juce::ValueTree& tree)
{
    stripLearnProfiles (tree);
    tree.removeProperty (isStateAProperty, nullptr);
    removeParamChildren (tree, bypassId);
}

void removeParamChildren (juce::ValueTree& tree, const juce::String& parameterId)
{
    // Counts down because removing a child moves the later ones up: counting up would skip the
    // second of two neighbours with the same id.
    for (int index = tree.getNumChildren(); --index >= 0;)
    {
        const auto child = tree.getChild (index);

        if (child.getType() == paramTag && child.getProperty (idProperty).toString() == parameterId)
            tree.removeChild (index, nullptr);
    }
}

bool copyParamChild (const juce::ValueTree& source, juce::ValueTree& target, const juce::String& parameterId)
{
    // Removal comes before the search, so when source has no such PARAM, target ends without one
    // too.
    removeParamChildren (target, parameterId);

    for (const auto& child : source)
    {
        if (child.getType() == paramTag && child.getProperty (idProperty).toString() == parameterId)
        {
            // A node can have only one parent, so target gets a copy and source keeps its own.
            target.appendChild (child.createCopy(), nullptr);
            return true;
        }
    }

    return false;
}

void resetTreeToDefaults (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : tree)
    {
        if (child.getType() == paramTag)
            if (auto* parameter = parameters.getParameter (child.getProperty (idProperty).toString()))
                child.setProperty (valueProperty, defaultRealValue (*parameter), nullptr);

        resetTreeToDefaults (child, parameters);
    }
}

bool decodeSlotBlock (const juce::MemoryBlock& block, juce::ValueTree& tree)
{
    if (block.isEmpty())
        return false;

    auto xml = parseStoredXmlBinary (block);

    if (xml == nullptr)
        return false;

    // From here the caller's tree is overwritten, even when the result is false.
    tree = juce::ValueTree::fromXml (*xml);
    normaliseSlotTree (tree);
    return tree.isValid();
}

bool encodeTree (const juce::ValueTree& tree, juce::MemoryBlock& block)
{
    block.reset();

    if (auto xml = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, block);

    return !block.isEmpty();
}
} // namespace korvel::state

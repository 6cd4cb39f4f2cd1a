/*
 * Checks stored parameter states and turns the accepted ones into complete trees. A state read
 * from XML is first validated as a whole and refused at the first fault, then rebuilt as a plain
 * tree, and last sanitised: values are brought into range and missing parameters get their
 * defaults. The sanitiser also takes trees directly, and there it drops unknown or repeated
 * parameters instead of refusing them. Both stages read numbers through the same strict parser, so
 * they agree on what counts as a number.
 */
#include "state/StateGuards.h"

#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace korvel::state
{
namespace
{
bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

// Keeps the children the test accepts, in order. Removing children one at a time costs the square of their number,
// so a tree that loses any is rebuilt from those it keeps.
template <typename Keep>
void keepChildrenWhere (juce::ValueTree& tree, Keep&& keep)
{
    // A ValueTree is a handle to a shared node, so this list keeps the nodes alive while they are
    // out of the tree, and the same nodes go back in.
    std::vector<juce::ValueTree> kept;
    kept.reserve ((size_t) tree.getNumChildren());

    for (const auto& child : tree)
        if (keep (child))
            kept.push_back (child);

    // When nothing was dropped the tree is left alone, which spares its listeners a removal and an
    // addition for each child.
    if ((int) kept.size() == tree.getNumChildren())
        return;

    tree.removeAllChildren (nullptr);

    for (auto& child : kept)
        tree.appendChild (child, nullptr);
}

double clampAndSnap (const juce::RangedAudioParameter& parameter, double value)
{
    const auto& range = parameter.getNormalisableRange();
    // Clamping happens in double, before the narrowing to float: in a range of 0 to 1, a stored
    // 1e300 becomes 1 instead of overflowing the float.
    const auto clamped = juce::jlimit ((double) range.start, (double) range.end, value);
    return (double) range.snapToLegalValue ((float) clamped);
}
} // namespace

// Walks the whole text by a fixed grammar before converting it, because the framework's own
// conversion accepts a number followed by other characters. "-.5", "5." and " 1e3 " pass; ".",
// "1e", "1,5" and "0x10" fail. The result is written only on success.
bool parseStrictNumber (const juce::String& text, double& result)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();

    if (*p == '+' || *p == '-')
        ++p;

    int digits = 0;

    for (; isDigit (*p); ++p)
        ++digits;

    if (*p == '.')
        for (++p; isDigit (*p); ++p)
            ++digits;

    // Digits on both sides of the point count together, so one on either side is enough, but a
    // lone sign or point is refused.
    if (digits == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;

        if (*p == '+' || *p == '-')
            ++p;

        if (!isDigit (*p))
            return false;

        while (isDigit (*p))
            ++p;
    }

    if (!p.isEmpty())
        return false;

    const auto value = trimmed.getDoubleValue();

    // Text can fit the grammar and still be too large for a double, such as "1e999".
    if (!std::isfinite (value))
        return false;

    result = value;
    return true;
}

namespace
{
bool isLearnProfile (const juce::XmlElement& element) { return element.getTagName() == learnProfileTag.toString(); }

// A host state's slot passes over text and learn profiles at any depth: a PARAM holding only those counts as bare.
bool holdsOnlyWhatASlotPassesOver (const juce::XmlElement& param)
{
    for (auto* child = param.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        if (!child->isTextElement() && !isLearnProfile (*child))
            return false;

    return true;
}

bool isValidState (const juce::XmlElement& root, const juce::AudioProcessorValueTreeState& parameters,
                   const juce::StringArray& excludedTags, bool asHostStateSlot)
{
    if (!root.getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return false;

    std::map<juce::String, double> seen;

    for (auto* child = root.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        // An excluded element is passed over with everything inside it, unchecked.
        if (excludedTags.contains (child->getTagName()) || (asHostStateSlot && child->isTextElement()))
            continue;

        if (!child->getTagName().equalsIgnoreCase (paramTag.toString()))
            return false;

        const bool bare
            = asHostStateSlot ? holdsOnlyWhatASlotPassesOver (*child) : child->getFirstChildElement() == nullptr;

        if (!bare || !child->hasAttribute (idProperty.toString()) || !child->hasAttribute (valueProperty.toString()))
            return false;

        const auto id = child->getStringAttribute (idProperty.toString());

        // One unknown id refuses the whole state here, whereas sanitiseStateTree would merely drop
        // that PARAM.
        if (id.isEmpty() || parameters.getParameter (id) == nullptr)
            return false;

        double number = 0.0;

        if (!parseStrictNumber (child->getStringAttribute (valueProperty.toString()), number))
            return false;

        // A repeated id is tolerated while its values agree as numbers: "1" and "1.0" pass, "1"
        // and "0.5" refuse the state. emplace leaves the first value in place for the comparison.
        if (auto [where, fresh] = seen.emplace (id, number); !fresh && where->second != number)
            return false;
    }

    return true;
}

// The tree of a state that passed the check, read as the check read it.
juce::ValueTree stateTreeFromXml (const juce::XmlElement& root)
{
    juce::ValueTree tree (root.getTagName());

    for (auto* child = root.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (!child->getTagName().equalsIgnoreCase (paramTag.toString()))
            continue;

        // The check accepts the tag in any case, but the sanitiser compares types exactly, so each
        // PARAM is made anew with the exact tag. Only its id and value are carried over; other
        // attributes are left behind.
        juce::ValueTree param (paramTag);
        param.setProperty (idProperty, child->getStringAttribute (idProperty.toString()), nullptr);
        param.setProperty (valueProperty, child->getStringAttribute (valueProperty.toString()), nullptr);
        tree.appendChild (param, nullptr);
    }

    return tree;
}
} // namespace

bool isValidStateXml (const juce::XmlElement& root, const juce::AudioProcessorValueTreeState& parameters,
                      const juce::StringArray& excludedTags)
{
    return isValidState (root, parameters, excludedTags, false);
}

juce::ValueTree readParameterState (const juce::XmlElement& root, const juce::AudioProcessorValueTreeState& parameters,
                                    StoredState kind)
{
    const bool slot = kind == StoredState::hostStateSlot;

    if (!isValidState (root, parameters, { learnProfileTag.toString() }, slot))
        return {};

    auto tree = stateTreeFromXml (root);

    // For a slot, Bypass is skipped both ways: a stored value is dropped and no default is added
    // in its place.
    if (!sanitiseStateTree (tree, parameters, slot ? juce::StringArray { bypassId } : juce::StringArray {}))
        return {};

    return tree;
}

bool sanitiseStateTree (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters,
                        const juce::StringArray& skippedIds)
{
    if (!tree.isValid() || tree.getType() != parameters.state.getType())
        return false;

    // Works on a deep copy, so a refusal leaves the caller's tree as it was.
    auto copy = tree.createCopy();
    std::set<juce::String> handled;
    bool numbersRead = true;

    keepChildrenWhere (copy,
                       [&] (juce::ValueTree child)
                       {
                           // Children of other types are kept without a check.
                           if (child.getType() != paramTag)
                               return true;

                           const auto id = child.getProperty (idProperty).toString();
                           auto* parameter = parameters.getParameter (id);

                           // The first PARAM with an id wins, and later ones are dropped before
                           // their value is read, so an unreadable number in a dropped PARAM does
                           // not refuse the tree.
                           if (parameter == nullptr || skippedIds.contains (id) || handled.count (id) > 0)
                               return false;

                           double number = 0.0;

                           // The callback can only keep or drop a child, so a bad number is noted
                           // here and refuses the tree after the walk.
                           if (!parseStrictNumber (child.getProperty (valueProperty).toString(), number))
                               numbersRead = false;
                           else
                               child.setProperty (valueProperty, clampAndSnap (*parameter, number), nullptr);

                           handled.insert (id);
                           return true;
                       });

    if (!numbersRead)
        return false;

    // Needs the ids gathered in the walk above: every ranged parameter neither handled nor skipped
    // is added with its default.
    for (auto* parameter : parameters.processor.getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const auto id = ranged->getParameterID();

            if (!skippedIds.contains (id) && handled.count (id) == 0)
                setParamChild (copy, id, defaultRealValue (*ranged));
        }
    }

    // Points the caller's handle at the new tree; other handles to the old one do not see the
    // change.
    tree = copy;
    return true;
}

void stripLearnProfiles (juce::ValueTree& tree)
{
    // Filters this level first, so the recursion below does not descend into profiles already
    // removed.
    keepChildrenWhere (tree, [] (const juce::ValueTree& child) { return child.getType() != learnProfileTag; });

    for (auto child : tree)
        stripLearnProfiles (child);
}

void setParamChild (juce::ValueTree& tree, const juce::String& parameterId, double value)
{
    // Only a PARAM counts: an element of another type that happens to carry the id is not this parameter's.
    juce::ValueTree child;

    for (const auto& candidate : tree)
    {
        if (candidate.getType() == paramTag && candidate.getProperty (idProperty).toString() == parameterId)
        {
            child = candidate;
            break;
        }
    }

    // The id is set once, on creation; the value is set below for a found and a new PARAM alike.
    // Were there several with this id, only the first would change.
    if (!child.isValid())
    {
        child = juce::ValueTree (paramTag);
        child.setProperty (idProperty, parameterId, nullptr);
        tree.appendChild (child, nullptr);
    }

    child.setProperty (valueProperty, value, nullptr);
}

// The parameter gives its default on the 0 to 1 scale, while a PARAM holds the real value. In a
// linear range of 20 to 220 with whole steps, a default of 0.5 gives 120.
double defaultRealValue (const juce::RangedAudioParameter& parameter)
{
    const auto normalised = juce::jlimit (0.0f, 1.0f, parameter.getDefaultValue());
    return (double) parameter.getNormalisableRange().snapToLegalValue (parameter.convertFrom0to1 (normalised));
}
} // namespace korvel::state

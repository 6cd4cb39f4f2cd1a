#include "state/StateGuards.h"

#include <cmath>
#include <map>
#include <set>

namespace korvel::state
{
namespace
{
bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

double clampAndSnap (const juce::RangedAudioParameter& parameter, double value)
{
    const auto& range = parameter.getNormalisableRange();
    const auto clamped = juce::jlimit ((double) range.start, (double) range.end, value);
    return (double) range.snapToLegalValue ((float) clamped);
}
} // namespace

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

    if (!std::isfinite (value))
        return false;

    result = value;
    return true;
}

bool isValidStateXml (const juce::XmlElement& root, const juce::AudioProcessorValueTreeState& parameters,
                      const juce::StringArray& excludedTags)
{
    if (!root.getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return false;

    std::map<juce::String, double> seen;

    for (auto* child = root.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (excludedTags.contains (child->getTagName()))
            continue;

        if (!child->getTagName().equalsIgnoreCase (paramTag.toString()))
            return false;

        if (child->getFirstChildElement() != nullptr || !child->hasAttribute (idProperty.toString())
            || !child->hasAttribute (valueProperty.toString()))
            return false;

        const auto id = child->getStringAttribute (idProperty.toString());

        if (id.isEmpty() || parameters.getParameter (id) == nullptr)
            return false;

        double number = 0.0;

        if (!parseStrictNumber (child->getStringAttribute (valueProperty.toString()), number))
            return false;

        if (auto [where, fresh] = seen.emplace (id, number); !fresh && where->second != number)
            return false;
    }

    return true;
}

bool sanitiseStateTree (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters,
                        const juce::StringArray& skippedIds)
{
    if (!tree.isValid() || tree.getType() != parameters.state.getType())
        return false;

    auto copy = tree.createCopy();
    std::set<juce::String> handled;

    for (int index = 0; index < copy.getNumChildren();)
    {
        auto child = copy.getChild (index);

        if (child.getType() != paramTag)
        {
            ++index;
            continue;
        }

        const auto id = child.getProperty (idProperty).toString();
        auto* parameter = parameters.getParameter (id);

        if (parameter == nullptr || skippedIds.contains (id) || handled.count (id) > 0)
        {
            copy.removeChild (index, nullptr);
            continue;
        }

        double number = 0.0;

        if (!parseStrictNumber (child.getProperty (valueProperty).toString(), number))
            return false;

        child.setProperty (valueProperty, clampAndSnap (*parameter, number), nullptr);
        handled.insert (id);
        ++index;
    }

    for (auto* parameter : parameters.processor.getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const auto id = ranged->getParameterID();

            if (!skippedIds.contains (id) && handled.count (id) == 0)
                setParamChild (copy, id, defaultRealValue (*ranged));
        }
    }

    tree = copy;
    return true;
}

void stripLearnProfiles (juce::ValueTree& tree)
{
    for (int index = tree.getNumChildren(); --index >= 0;)
    {
        auto child = tree.getChild (index);

        if (child.getType() == learnProfileTag)
            tree.removeChild (index, nullptr);
        else
            stripLearnProfiles (child);
    }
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

    if (!child.isValid())
    {
        child = juce::ValueTree (paramTag);
        child.setProperty (idProperty, parameterId, nullptr);
        tree.appendChild (child, nullptr);
    }

    child.setProperty (valueProperty, value, nullptr);
}

double defaultRealValue (const juce::RangedAudioParameter& parameter)
{
    const auto normalised = juce::jlimit (0.0f, 1.0f, parameter.getDefaultValue());
    return (double) parameter.getNormalisableRange().snapToLegalValue (parameter.convertFrom0to1 (normalised));
}
} // namespace korvel::state

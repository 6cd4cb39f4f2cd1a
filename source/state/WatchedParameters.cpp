/*
 * Resolves the watched parameters once, at construction, and answers from those tables which index
 * an identifier has, what a parameter's value is now and whether two values count as the same.
 * Values travel normalised, from 0 to 1; a comparison converts them to real units and rounds them
 * there. A stored value goes the other way, from text in real units to the normalised range.
 */
#include "state/WatchedParameters.h"

#include "processing/parameters/ParameterText.h"
#include "state/StateGuards.h"

#include <cmath>

namespace korvel::state
{
namespace
{
// The decibel parameters show two decimals; everything else shows whole numbers.
bool showsHundredths (const juce::String& parameterId)
{
    return parameterId == "In" || parameterId == "Out" || parameterId == "Threshold";
}

double roundHalfEven (double value) noexcept { return std::nearbyint (value); }
} // namespace

WatchedParameters::WatchedParameters (juce::AudioProcessorValueTreeState& tree)
{
    for (int index = 0; index < watchedCount; ++index)
    {
        ids[(size_t) index] = params::identifierOf (params::watchedParameterOrder[(size_t) index]);
        // Null when the tree has no such parameter; the methods below test for it.
        parameters[(size_t) index] = tree.getParameter (ids[(size_t) index]);
        roundsToHundredths[(size_t) index] = showsHundredths (ids[(size_t) index]);
    }
}

int WatchedParameters::indexOf (const juce::String& parameterId) const noexcept
{
    for (int index = 0; index < watchedCount; ++index)
        if (ids[(size_t) index] == parameterId)
            return index;

    return -1;
}

float WatchedParameters::currentValue (int index) const noexcept
{
    auto* parameter = parameterAt (index);
    return parameter != nullptr ? juce::jlimit (0.0f, 1.0f, parameter->getValue()) : 0.0f;
}

bool WatchedParameters::parameterValuesMatch (int index, float a, float b) const noexcept
{
    auto* parameter = parameterAt (index);

    if (parameter == nullptr)
        return std::abs (a - b) <= 1.0e-6f;

    const auto toCompared = [&] (float normalised)
    {
        // For a decibel parameter, -12.344 and -12.341 become -1234.4 and -1234.1, both round to
        // -1234 and so match as -12.34.
        const double real = parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised));
        return roundsToHundredths[(size_t) index] ? roundHalfEven (real * 100.0) / 100.0 : roundHalfEven (real);
    };

    return toCompared (a) == toCompared (b);
}

bool WatchedParameters::readSlotParamValue (const juce::ValueTree& tree, int index, float& value) const
{
    if (index < 0 || index >= watchedCount)
        return false;

    for (const auto& child : tree)
    {
        // The first matching child wins and later duplicates are ignored; without a match, value
        // is left untouched.
        if (child.getType() == paramTag && child.getProperty (idProperty).toString() == idAt (index))
        {
            const auto real = params::parseParameterValueText (child.getProperty (valueProperty).toString());
            auto* parameter = parameterAt (index);
            value = juce::jlimit (0.0f, 1.0f, parameter != nullptr ? parameter->convertTo0to1 (real) : real);
            return true;
        }
    }

    return false;
}

double WatchedParameters::roundForCompare (const juce::String& parameterId, double realValue) noexcept
{
    return showsHundredths (parameterId) ? roundHalfEven (realValue * 100.0) / 100.0 : roundHalfEven (realValue);
}
} // namespace korvel::state

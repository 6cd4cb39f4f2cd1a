#include "processing/parameters/ParameterText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace korvel::params
{
namespace
{
juce::String withUnit (juce::String text, const juce::String& unit) { return unit.isEmpty() ? text : text + unit; }

// Unit suffixes in the order they are tried: longer ones first where one ends another ("ms" before "s").
constexpr std::array<const char*, 7> caseFreeSuffixes { "db", "ms", "khz", "hz", "sec", "s", "x" };

// A plain decimal: an optional leading sign, digits and at most one point. Exponents, commas and a second sign
// are refused, so "1e3" and "1,5" read as nothing rather than as something surprising.
bool isPlainDecimal (const juce::String& text)
{
    auto seenPoint = false;
    auto seenDigit = false;
    for (int i = 0; i < text.length(); ++i)
    {
        const auto c = text[i];
        if (c >= '0' && c <= '9')
            seenDigit = true;
        else if ((c == '+' || c == '-') && i == 0)
            continue;
        else if (c == '.' && !seenPoint)
            seenPoint = true;
        else
            return false;
    }
    return seenDigit;
}
} // namespace

juce::String decibelText (float value, const juce::String& unit)
{
    auto text = juce::String (value, 2);
    if (text == "-0.00")
        text = "0.00";
    return withUnit (text, unit);
}

juce::String integerText (float value, const juce::String& unit)
{
    return withUnit (juce::String (juce::roundToInt (value)), unit);
}

juce::String percentText (float value)
{
    return juce::String (juce::roundToInt (juce::jlimit (0.0f, 100.0f, value))) + "%";
}

juce::String reductionText (float value)
{
    return value <= maxReductionTextBelowDb ? juce::String ("MAX") : decibelText (value, " dB");
}

juce::String engineText (bool mixing) { return mixing ? "MIXING" : "LIVE"; }

juce::String onOffText (bool on) { return on ? "On" : "Off"; }

float parseParameterValueText (const juce::String& text)
{
    auto number = text.trim();

    auto kiloHertz = false;
    if (number.endsWithChar ('%'))
    {
        number = number.dropLastCharacters (1).trim();
    }
    else
    {
        for (const auto* suffix : caseFreeSuffixes)
        {
            if (number.endsWithIgnoreCase (suffix))
            {
                kiloHertz = juce::String (suffix) == "khz";
                number = number.dropLastCharacters (static_cast<int> (std::strlen (suffix))).trim();
                break;
            }
        }
    }

    // Kilohertz go through JUCE's default number text, which keeps six significant digits and writes a million
    // in exponent form; such a text then fails the plain-decimal test below and reads as 0.
    if (kiloHertz)
        number = juce::String (number.getDoubleValue() * 1000.0);

    if (!isPlainDecimal (number))
        return 0.0f;

    // A double beyond the float range has no float to become, so it is held at the range's end first.
    const auto value = number.getDoubleValue();
    constexpr auto largest = static_cast<double> (std::numeric_limits<float>::max());
    return std::isfinite (value) ? static_cast<float> (std::clamp (value, -largest, largest)) : 0.0f;
}

float parsePercentText (const juce::String& text)
{
    return juce::jlimit (0.0f, 100.0f, parseParameterValueText (text));
}

float parseReductionText (const juce::String& text)
{
    const auto trimmed = text.trim();
    return trimmed.equalsIgnoreCase ("max") ? maxReductionDb : parseParameterValueText (trimmed);
}

bool parseEngineText (const juce::String& text) { return text.trim().equalsIgnoreCase ("mixing"); }

bool parseOnOffText (const juce::String& text)
{
    const auto trimmed = text.trim();
    return trimmed.equalsIgnoreCase ("on") || trimmed.equalsIgnoreCase ("true") || trimmed == "1";
}
} // namespace korvel::params

/*
 * Builds the host parameters from two tables. createParameterLayout walks groupRows and asks
 * makeParameter for each id; the switches and the mode choice have makers of their own, while the
 * other ids go to makeFloat, which turns a FloatRow into a range and a pair of text functions. A
 * new parameter needs an identifier in ParameterIds.h, a place in groupRows, and either a FloatRow
 * or a case in makeParameter.
 */
#include "processing/parameters/ParameterLayout.h"

#include "processing/parameters/ParameterIds.h"
#include "processing/parameters/ParameterText.h"

namespace korvel::params
{
namespace
{
// Hosts that cache parameter lists tell versions apart by this hint: 1 for the float parameters, 0 for the
// switches and the mode.
constexpr int floatVersionHint = 1;
constexpr int switchVersionHint = 0;

// Decides in rangeFor how the 0 to 1 control position maps to a value, and whether that value has
// steps: both skewed kinds move in steps of 1, the other two are continuous.
enum class RangeKind
{
    linear,
    twoSegment,
    skewedForCentre,
    skew
};

// Picks the writer and reader pair in attributesFor. Only decibel and integer use the row's unit;
// the percent and reduction writers add their own.
enum class TextKind
{
    decibel,
    integer,
    percent,
    reduction
};

struct FloatRow
{
    ParameterId id;
    const char* name;
    RangeKind range;
    float start, end;
    // Linear rows carry 0 here, which rangeFor does not read.
    float shape; // the centre for two-segment and centred ranges, the skew for a plain skewed one
    // In the parameter's own unit, not as a 0 to 1 position.
    float defaultValue;
    TextKind text;
    const char* unit;
    const char* label;
};

// clang-format off
constexpr FloatRow floatRows[] {
    { ParameterId::in,                  "In",                           RangeKind::linear,          -24.0f,    24.0f,    0.0f,    0.0f,    TextKind::decibel,   " dB", "" },
    { ParameterId::out,                 "Out",                          RangeKind::linear,          -36.0f,    36.0f,    0.0f,    0.0f,    TextKind::decibel,   " dB", "" },
    { ParameterId::threshold,           "Threshold",                    RangeKind::linear,          -60.0f,     0.0f,    0.0f,  -24.0f,    TextKind::decibel,   " dB", "" },
    { ParameterId::tail,                "Tail",                         RangeKind::twoSegment,        5.0f,  1000.0f,  100.0f,  100.0f,    TextKind::integer,   " ms", "" },
    { ParameterId::reduction,           "Reduction",                    RangeKind::skewedForCentre, -120.0f,    0.0f,  -50.0f, -120.0f,    TextKind::reduction, "",    "dB" },
    { ParameterId::debleed,             "Debleed",                      RangeKind::twoSegment,        0.0f,   100.0f,   50.0f,   50.0f,    TextKind::percent,   "",    "%" },
    { ParameterId::hold,                "Hold",                         RangeKind::twoSegment,        0.0f,   500.0f,   50.0f,   50.0f,    TextKind::integer,   " ms", "" },
    { ParameterId::scHpfFreq,           "Sidechain HPF",                RangeKind::skew,             10.0f,  2000.0f,    0.3f,   10.0f,    TextKind::integer,   " Hz", "" },
    { ParameterId::scLpfFreq,           "Sidechain LPF",                RangeKind::skewedForCentre,  20.0f, 20000.0f, 2000.0f, 20000.0f,   TextKind::integer,   " Hz", "" },
    { ParameterId::scTransientDesigner, "Sidechain Transient Designer", RangeKind::linear,            0.0f,   100.0f,    0.0f,  100.0f,    TextKind::percent,   "",    "%" },
};
// clang-format on

const FloatRow& rowFor (ParameterId id)
{
    for (const auto& row : floatRows)
        if (row.id == id)
            return row;

    // Reached only when an id without a FloatRow or a case in makeParameter arrives. Debug builds
    // stop here; otherwise the parameter takes the first row's name, range and texts under its own
    // identifier.
    jassertfalse;
    return floatRows[0];
}

juce::NormalisableRange<float> rangeFor (const FloatRow& row)
{
    switch (row.range)
    {
        case RangeKind::linear:
            return { row.start, row.end };
        case RangeKind::twoSegment:
            return makeTwoSegmentRange (row.start, row.end, row.shape);
        case RangeKind::skewedForCentre:
            return makeSkewedRange (row.start, row.end, row.shape);
        case RangeKind::skew:
            // Here shape is the skew itself. With 0.3 the middle of the sidechain high-pass
            // control is 10 + 1990 * 0.5^(1 / 0.3), about 207 Hz.
            return { row.start, row.end, 1.0f, row.shape };
    }
    // Only a value outside the enumerators gets here, as every case returns.
    return { row.start, row.end };
}

// Both directions clamp to 0 to 100, so typing "150" gives 100.
juce::AudioParameterFloatAttributes percentAttributes()
{
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction ([] (float v, int) { return percentText (v); })
        .withValueFromStringFunction ([] (const juce::String& s) { return parsePercentText (s); });
}

// The bottom of the range is written as "MAX" and "max" is read back as -120, so the default
// survives a trip through its text.
juce::AudioParameterFloatAttributes reductionAttributes()
{
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction ([] (float v, int) { return reductionText (v); })
        .withValueFromStringFunction ([] (const juce::String& s) { return parseReductionText (s); });
}

juce::AudioParameterFloatAttributes attributesFor (const FloatRow& row)
{
    auto attributes = [&row]
    {
        switch (row.text)
        {
            case TextKind::decibel:
                return makeDecibelAttributes (row.unit);
            case TextKind::integer:
                return makeIntegerUnitAttributes (row.unit);
            case TextKind::percent:
                return percentAttributes();
            case TextKind::reduction:
                return reductionAttributes();
        }
        return makeDecibelAttributes (row.unit);
    }();

    // The label is set only for rows that have one. The decibel and integer rows leave it empty
    // because their text already ends in the unit.
    return juce::String (row.label).isEmpty() ? attributes : attributes.withLabel (row.label);
}

std::unique_ptr<juce::RangedAudioParameter> makeFloat (ParameterId id)
{
    const auto& row = rowFor (id);
    return makeFloatParameter (identifierOf (id), row.name, rangeFor (row), row.defaultValue, attributesFor (row));
}

std::unique_ptr<juce::RangedAudioParameter> makeSwitch (ParameterId id, const juce::String& name, bool defaultValue,
                                                        const juce::AudioParameterBoolAttributes& attributes)
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { identifierOf (id), switchVersionHint }, name,
                                                       defaultValue, attributes);
}

std::unique_ptr<juce::RangedAudioParameter> makeBypass()
{
    // "on", "true" and "1" read as bypassed, ignoring case; other text reads as off.
    return makeSwitch (ParameterId::bypass, "Bypass", false,
                       juce::AudioParameterBoolAttributes()
                           .withStringFromValueFunction ([] (bool on, int) { return onOffText (on); })
                           .withValueFromStringFunction ([] (const juce::String& s) { return parseOnOffText (s); }));
}

// The engine switch is called "Mode" like the mode choice: hosts list two parameters of that name.
std::unique_ptr<juce::RangedAudioParameter> makeEngineSwitch()
{
    // Only "mixing", in either case, reads as true; other text selects LIVE.
    return makeSwitch (ParameterId::mixing, "Mode", true,
                       juce::AudioParameterBoolAttributes()
                           .withStringFromValueFunction ([] (bool mixing, int) { return engineText (mixing); })
                           .withValueFromStringFunction ([] (const juce::String& s) { return parseEngineText (s); }));
}

// Only the state and the host touch it; the window remembers its panel through it.
std::unique_ptr<juce::RangedAudioParameter> makeAdvancedPanelSwitch()
{
    return makeSwitch (ParameterId::advancedPanelVisible, "Advanced Panel Visible", false,
                       juce::AudioParameterBoolAttributes().withAutomatable (false));
}

std::unique_ptr<juce::RangedAudioParameter> makeParameter (ParameterId id)
{
    // Because of the default branch the compiler does not report a new id that lacks a case; the
    // assertion in rowFor does so at run time.
    switch (id)
    {
        case ParameterId::bypass:
            return makeBypass();
        case ParameterId::mixing:
            return makeEngineSwitch();
        case ParameterId::advancedPanelVisible:
            return makeAdvancedPanelSwitch();
        case ParameterId::mode:
            // The choice's index is the mode number, so this order has to match
            // modeCutoffDefaults: Snare is 2 in both.
            return makeModeParameter ({ "Basic", "Kick", "Snare", "Toms" }, 0);
        default:
            return makeFloat (id);
    }
}

struct GroupRow
{
    const char* id = nullptr;
    const char* name = nullptr;
    // A view of a list that lives as long as the groupRows entry it was braced into. A GroupRow
    // built from a temporary list elsewhere would not keep its members alive.
    std::initializer_list<ParameterId> members;
};

// Sets the order in which parameters are created, which differs from the ParameterId order. Each
// of the 14 ids stands here exactly once: an id left out gets no parameter, and a repeated one
// would give two parameters the same identifier.
const GroupRow groupRows[] {
    { "general", "General", { ParameterId::bypass, ParameterId::in, ParameterId::out } },
    { "gate",
      "Gate",
      { ParameterId::threshold, ParameterId::tail, ParameterId::reduction, ParameterId::debleed, ParameterId::hold,
        ParameterId::mode } },
    { "advanced",
      "Advanced",
      { ParameterId::advancedPanelVisible, ParameterId::mixing, ParameterId::scHpfFreq, ParameterId::scLpfFreq,
        ParameterId::scTransientDesigner } },
};
} // namespace

juce::NormalisableRange<float> makeTwoSegmentRange (float start, float end, float centre)
{
    const auto mid = juce::jlimit (start, end, centre);

    // Each half of the control covers one side of mid. For Tail (5 to 1000, centre 100), 0.25
    // gives 5 + 95 * 0.5 = 52.5 and 0.75 gives 100 + 900 * 0.5 = 550. mid is captured by value
    // because the range outlives this call.
    auto fromNormalised = [mid] (float lo, float hi, float t)
    {
        t = juce::jlimit (0.0f, 1.0f, t);
        return t <= 0.5f ? lo + (mid - lo) * 2.0f * t : mid + (hi - mid) * 2.0f * (t - 0.5f);
    };
    // The exact inverse, which has to change together with the function above: 550 gives 0.5 + 450
    // * 0.5 / 900 = 0.75.
    auto toNormalised = [mid] (float lo, float hi, float v)
    {
        v = juce::jlimit (lo, hi, v);
        return v <= mid ? (v - lo) * 0.5f / (mid - lo) : 0.5f + (v - mid) * 0.5f / (hi - mid);
    };
    // Clamps without rounding, so Tail and Hold keep fractions although their text shows whole
    // milliseconds.
    auto snap = [] (float lo, float hi, float v) { return juce::jlimit (lo, hi, v); };

    return { start, end, std::move (fromNormalised), std::move (toNormalised), std::move (snap) };
}

juce::NormalisableRange<float> makeSkewedRange (float start, float end, float centre)
{
    const auto mid = juce::jlimit (start, end, centre);
    // JUCE maps position p to start + (end - start) * p^(1 / skew). Setting p to 0.5 and the
    // result to mid gives this formula. For Reduction (-120 to 0, centre -50) the ratio is 70 /
    // 120 and the skew about 1.29.
    const auto skew = std::log (0.5f) / std::log ((mid - start) / (end - start));
    return { start, end, 1.0f, skew };
}

juce::AudioParameterFloatAttributes makeDecibelAttributes (const juce::String& unit)
{
    // The unit is captured by value, since the stored function runs long after this call. Typed
    // text that cannot be read gives 0.
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction ([unit] (float v, int) { return decibelText (v, unit); })
        .withValueFromStringFunction ([] (const juce::String& s) { return parseParameterValueText (s); });
}

juce::AudioParameterFloatAttributes makeIntegerUnitAttributes (const juce::String& unit)
{
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction ([unit] (float v, int) { return integerText (v, unit); })
        .withValueFromStringFunction ([] (const juce::String& s) { return parseParameterValueText (s); });
}

std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const juce::String& id, const juce::String& name,
                                                               juce::NormalisableRange<float> range, float defaultValue,
                                                               const juce::AudioParameterFloatAttributes& attributes)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, floatVersionHint }, name,
                                                        std::move (range), defaultValue, attributes);
}

std::unique_ptr<juce::AudioParameterChoice> makeModeParameter (const juce::StringArray& choices, int defaultIndex)
{
    return std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { identifierOf (ParameterId::mode), switchVersionHint }, "Mode", choices, defaultIndex);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& group : groupRows)
    {
        auto parameterGroup = std::make_unique<juce::AudioProcessorParameterGroup> (group.id, group.name, "/");
        // The group takes ownership of each parameter, and the layout then takes the group.
        for (const auto id : group.members)
            parameterGroup->addChild (makeParameter (id));
        layout.add (std::move (parameterGroup));
    }
    return layout;
}
} // namespace korvel::params

/*
 * Tests the functions that read typed text into parameter values and write values as text, called
 * directly without a processor. Pairs of text and expected number run through one parameterised
 * test, grouped into readable units, kilohertz limits and unreadable input. The plain tests after
 * them cover numbers beyond the float range, the formatting, and the special readers for
 * reduction, percent, engine and switches.
 */
#include "processing/parameters/ParameterText.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace
{
using namespace korvel::params;

struct ParseCase
{
    // Holds only a pointer, so the text must outlive the registered tests; the string literals
    // used below do.
    const char* text;
    float expected;
};

// GoogleTest finds this through the namespace of ParseCase, so the two must stay together. It
// makes failures show the text instead of raw bytes.
void PrintTo (const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// The typed text spelt in letters and digits, as a test name must be.
std::string caseName (const testing::TestParamInfo<ParseCase>& test)
{
    const std::map<char, std::string> words { { ' ', "_" },     { '-', "Minus" }, { '+', "Plus" },
                                              { '.', "Point" }, { ',', "Comma" }, { '%', "Percent" } };
    // "-6.5 dB" becomes "Minus6Point5_dB". A new case with another punctuation mark needs an entry
    // in the map, and two texts in one group must not end up with the same name.
    std::string name;
    for (const char* c = test.param.text; *c != 0; ++c)
        name += words.count (*c) != 0 ? words.at (*c) : std::string (1, *c);
    // An empty test name is not allowed, so the empty text gets a word.
    return name.empty() ? "Empty" : name;
}

class ParseParameterValueText : public testing::TestWithParam<ParseCase>
{
};

TEST_P (ParseParameterValueText, ReadsTypedValues)
{
    EXPECT_FLOAT_EQ (parseParameterValueText (GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P (Units, ParseParameterValueText,
                          testing::Values (ParseCase { "12dB", 12.0f }, ParseCase { "12 DB", 12.0f },
                                           ParseCase { " 12 db ", 12.0f }, ParseCase { "-6.5 dB", -6.5f },
                                           ParseCase { "2.5khz", 2500.0f }, ParseCase { "2.5 KHz", 2500.0f },
                                           ParseCase { "1200hz", 1200.0f }, ParseCase { "3.7 sec", 3.7f },
                                           ParseCase { "3.7s", 3.7f }, ParseCase { "2x", 2.0f },
                                           ParseCase { "20 ms", 20.0f }, ParseCase { "50 %", 50.0f },
                                           ParseCase { "+3", 3.0f }),
                          caseName);

// Six significant digits survive the kilohertz step; a million is written with an exponent and then refused.
INSTANTIATE_TEST_SUITE_P (KiloHertz, ParseParameterValueText,
                          testing::Values (ParseCase { "1.2345678 kHz", 1234.57f }, ParseCase { "1000 kHz", 0.0f }),
                          caseName);

// Unreadable text gives 0, the same result as a typed zero, so a caller cannot tell them apart. A
// comma is no decimal point, and a sign or unit needs digits with it.
INSTANTIATE_TEST_SUITE_P (Unreadable, ParseParameterValueText,
                          testing::Values (ParseCase { "1,5", 0.0f }, ParseCase { "1.2.3", 0.0f },
                                           ParseCase { "1e3", 0.0f }, ParseCase { "abc", 0.0f },
                                           ParseCase { "--3", 0.0f }, ParseCase { "3-", 0.0f }, ParseCase { "", 0.0f },
                                           ParseCase { "-", 0.0f }, ParseCase { "+.", 0.0f }, ParseCase { "dB", 0.0f }),
                          caseName);

// Compared exactly: infinity lies one step above the largest float, close enough for a loose float comparison.
TEST (ParameterText, NumbersBeyondTheFloatRangeStopAtItsEnds)
{
    // A one with fifty zeros is far above the float maximum of about 3.4e38.
    const auto huge = "1" + juce::String::repeatedString ("0", 50);
    EXPECT_EQ (parseParameterValueText (huge), std::numeric_limits<float>::max());
    EXPECT_EQ (parseParameterValueText ("-" + huge + " dB"), std::numeric_limits<float>::lowest());
}

TEST (ParameterText, DecibelsHaveTwoDecimalsAndNoNegativeZero)
{
    EXPECT_EQ (decibelText (-24.0f, " dB"), "-24.00 dB");
    EXPECT_EQ (decibelText (0.0f, " dB"), "0.00 dB");
    // Rounding to two decimals leaves zero here, and the minus sign must go with it.
    EXPECT_EQ (decibelText (-0.001f, " dB"), "0.00 dB");
    EXPECT_EQ (decibelText (3.456f, ""), "3.46");
}

TEST (ParameterText, IntegersPercentsAndSwitches)
{
    EXPECT_EQ (integerText (100.0f, " ms"), "100 ms");
    // Rounds to the nearest integer; cutting off the decimals would show 19999.
    EXPECT_EQ (integerText (19999.6f, " Hz"), "20000 Hz");
    EXPECT_EQ (percentText (50.0f), "50%");
    // The text is clamped to 0 to 100 even when the value is not.
    EXPECT_EQ (percentText (150.0f), "100%");
    EXPECT_EQ (percentText (-3.0f), "0%");
    EXPECT_EQ (engineText (true), "MIXING");
    EXPECT_EQ (engineText (false), "LIVE");
    EXPECT_EQ (onOffText (true), "On");
    EXPECT_EQ (onOffText (false), "Off");
}

TEST (ParameterText, ReductionShowsMaxOnlyAtTheBottom)
{
    EXPECT_EQ (reductionText (-120.0f), "MAX");
    EXPECT_EQ (reductionText (-119.0f), "-119.00 dB");
    EXPECT_EQ (reductionText (-50.0f), "-50.00 dB");
    // The word reads back as the bottom value, whatever its case or outer spaces; other text here
    // is read as a number.
    EXPECT_FLOAT_EQ (parseReductionText ("MAX"), -120.0f);
    EXPECT_FLOAT_EQ (parseReductionText (" max "), -120.0f);
    EXPECT_FLOAT_EQ (parseReductionText ("-30 dB"), -30.0f);
}

TEST (ParameterText, PercentReaderClampsToItsRange)
{
    EXPECT_FLOAT_EQ (parsePercentText ("50 %"), 50.0f);
    EXPECT_FLOAT_EQ (parsePercentText ("150%"), 100.0f);
    EXPECT_FLOAT_EQ (parsePercentText ("-5%"), 0.0f);
}

TEST (ParameterText, EngineReadsMixingOnlyFromItsName)
{
    for (const auto* text : { "mixing", "MIXING", " Mixing " })
        EXPECT_TRUE (parseEngineText (text)) << text;
    // "1" does not select MIXING, although the on/off reader below takes it as on.
    for (const auto* text : { "live", "LIVE", "0", "1", "" })
        EXPECT_FALSE (parseEngineText (text)) << text;
}

TEST (ParameterText, OnOffAcceptsOnTrueAndOne)
{
    for (const auto* text : { "ON", "True", " true ", "1" })
        EXPECT_TRUE (parseOnOffText (text)) << text;
    // "01" and "2" show that digits are matched as text, not tested for being nonzero.
    for (const auto* text : { "yes", "01", "2", "off", "" })
        EXPECT_FALSE (parseOnOffText (text)) << text;
}
} // namespace

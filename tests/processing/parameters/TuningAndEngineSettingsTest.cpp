/*
 * Exercises the setters of AdvancedTuning and MixingDebleedSettings and reads each result back
 * through the getters. The two differ in what a setter's return value means: AdvancedTuning
 * answers whether the stored value changed, while MixingDebleedSettings answers whether the value
 * was accepted and stored. Both clamp finite values into range and refuse NaN or infinity without
 * touching what they hold.
 */
#include "processing/parameters/AdvancedTuning.h"
#include "processing/parameters/MixingDebleedSettings.h"

#include <gtest/gtest.h>

#include <limits>

TEST (AdvancedTuning, StoresClampedValuesAndRefusesNonFiniteOnes)
{
    AdvancedTuning tuning;
    // The two ends of the range are 1 and 300: 0.5 is stored as 1 and 1000 as 300.
    EXPECT_TRUE (tuning.set (TuningId::relMs, 0.5f));
    EXPECT_EQ (tuning.get (TuningId::relMs), 1.0f);
    EXPECT_TRUE (tuning.set (TuningId::relMs, 1000.0f));
    EXPECT_EQ (tuning.get (TuningId::relMs), 300.0f);

    EXPECT_FALSE (tuning.set (TuningId::relMs, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE (tuning.set (TuningId::relMs, std::numeric_limits<float>::infinity()));
    EXPECT_EQ (tuning.get (TuningId::relMs), 300.0f);

    // Neither call changes the stored 300, so both return false. Floats near 300 lie about 0.00003
    // apart, so adding 1e-7 gives 300 again, and 1e9 is clamped to 300 before the comparison.
    EXPECT_FALSE (tuning.set (TuningId::relMs, 300.0f + 1e-7f));
    EXPECT_FALSE (tuning.set (TuningId::relMs, 1e9f));
    EXPECT_TRUE (tuning.set (TuningId::evtConf, 0.1f));
    EXPECT_EQ (tuning.get (TuningId::evtConf), 0.1f);
}

TEST (AdvancedTuning, SwitchesReportOnlyRealChanges)
{
    AdvancedTuning tuning;
    EXPECT_FALSE (tuning.setShellOn (false));
    EXPECT_TRUE (tuning.setShellOn (true));
    EXPECT_TRUE (tuning.isShellOn());
    EXPECT_TRUE (tuning.setLearnOn (true));
    EXPECT_FALSE (tuning.setLearnOn (true));

    // Modes 1 and 2 are stored as given; the other numbers tried, below and above, become 2.
    const std::pair<int, int> graphModes[] = { { 0, 2 }, { -3, 2 }, { 7, 2 }, { 1, 1 }, { 2, 2 } };
    for (auto [given, stored] : graphModes)
    {
        tuning.setGraphMode (given);
        EXPECT_EQ (tuning.getGraphMode(), stored) << given;
    }
    // The loop left 2 stored and 5 also becomes 2, so nothing changes.
    EXPECT_FALSE (tuning.setGraphMode (5));
}

TEST (AdvancedTuning, EveryDefaultLiesInsideItsRange)
{
    AdvancedTuning tuning;
    for (const auto& row : tuningRows)
    {
        // Comparing addresses proves that the lookup by id returns this very row, not just one
        // with equal values.
        EXPECT_EQ (&tuningRow (row.id), &row) << row.name;
        EXPECT_GE (row.defaultValue, row.minimum) << row.name;
        EXPECT_LE (row.defaultValue, row.maximum) << row.name;
        EXPECT_EQ (tuning.get (row.id), row.defaultValue) << row.name;
    }
}

TEST (MixingDebleedSettings, EngineValuesAreRangeCheckedButAlwaysStored)
{
    MixingDebleedSettings settings;
    EXPECT_FALSE (settings.setNewEngineValue (11, 1.0f));
    EXPECT_FALSE (settings.setNewEngineValue (-1, 1.0f));
    EXPECT_FALSE (settings.setNewEngineValue (0, std::numeric_limits<float>::quiet_NaN()));
    // The refused NaN left index 0 at its default of 8, and an index out of range reads as 0.
    EXPECT_EQ (settings.getNewEngineValue (0), 8.0f);
    EXPECT_EQ (settings.getNewEngineValue (11), 0.0f);

    EXPECT_TRUE (settings.setNewEngineValue (8, 100.0f));
    EXPECT_EQ (settings.getNewEngineValue (8), 150.0f);
    // No change test: storing the same value again is still a store, so the caller notifies the host.
    EXPECT_TRUE (settings.setNewEngineValue (8, 100.0f));
}

TEST (MixingDebleedSettings, ModeCutoffsAreClampedPerMode)
{
    MixingDebleedSettings settings;
    EXPECT_TRUE (settings.setModeCutoffHz (3, 7000.0f));
    EXPECT_EQ (settings.getModeCutoffHz (3), 6000.0f);
    EXPECT_EQ (settings.getModeCutoffHz (0), 1500.0f);
    EXPECT_EQ (settings.getModeCutoffHz (1), 300.0f);
    EXPECT_EQ (settings.getModeCutoffHz (2), 1500.0f);
    EXPECT_FALSE (settings.setModeCutoffHz (2, std::numeric_limits<float>::infinity()));

    // 100 is raised to the mode's minimum of 250. The reset then also undoes the 6000 stored for
    // mode 3.
    settings.setModeCutoffHz (1, 100.0f);
    EXPECT_EQ (settings.getModeCutoffHz (1), 250.0f);
    settings.resetModeCutoffs();
    EXPECT_EQ (settings.getModeCutoffHz (1), 300.0f);
    EXPECT_EQ (settings.getModeCutoffHz (3), 800.0f);
}

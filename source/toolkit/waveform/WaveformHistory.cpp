/*
 * Keeps samples in a ring with one validity flag per value and reduces them to column peaks in two
 * ways. While audio runs, accumulateColumnSample gathers a running peak and commits a column
 * whenever enough samples have passed; after a layout change, rebuildColumns computes all columns
 * anew from the ring. The columns form a ring too, which buildColumnSeries unrolls for drawing.
 * Layout changes are only noted at first and take effect through ensureColumns.
 */
#include "toolkit/waveform/WaveformHistory.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float noValue = std::numeric_limits<float>::quiet_NaN();
constexpr float fractionBelowOne = 0.999999f;
constexpr float silentPeak = 1.0e-9f;

// The remainder of a negative number is negative in C++, hence the second step: -100 becomes
// 1,439,900.
int wrap (int index) noexcept
{
    constexpr auto size = WaveformHistory::historySize;
    return ((index % size) + size) % size;
}
} // namespace

WaveformHistory::WaveformHistory()
    : inputHistory ((size_t) historySize, 0.0f)
    , detectorHistory ((size_t) historySize, 0.0f)
    , inputValid ((size_t) historySize, 0)
    , detectorValid ((size_t) historySize, 0)
{
}

// A peak of 0.5 gives about -6 dB. Zero is raised to silentPeak, -180 dB, to keep the logarithm
// finite, and then to the floor of -60 dB. There is no upper limit.
float WaveformHistory::peakToDb (float peak)
{
    return std::max (20.0f * std::log10 (std::max (peak, silentPeak)), floorDb);
}

void WaveformHistory::setLayout (int newColumnCount, int newWindowSamples)
{
    wantedColumnCount = std::max (newColumnCount, 2);
    wantedWindowSamples = std::clamp (newWindowSamples, 1, maxWindowSamples);
}

// The old sample values stay in place; with their flags cleared nothing reads them as heard. The
// columns are rebuilt last because that step reads the flags.
void WaveformHistory::clear()
{
    historyWritePos = 0;
    viewAnchor = 0;
    scrollFraction = 0.0f;
    anchored = false;
    std::fill (inputValid.begin(), inputValid.end(), std::uint8_t { 0 });
    std::fill (detectorValid.begin(), detectorValid.end(), std::uint8_t { 0 });
    inputValidCount = 0;
    detectorValidCount = 0;
    seriesBuilt = false;
    rebuildColumns();
}

// The slot written holds the oldest sample. Its flags leave the counts before the new ones enter,
// so each count always equals the number of set flags without a search.
void WaveformHistory::pushHistorySample (float input, bool inputPresent, float detector, bool detectorPresent)
{
    const auto i = (size_t) historyWritePos;

    inputValidCount -= inputValid[i];
    detectorValidCount -= detectorValid[i];

    inputHistory[i] = input;
    detectorHistory[i] = detector;
    inputValid[i] = inputPresent ? 1 : 0;
    detectorValid[i] = detectorPresent ? 1 : 0;

    inputValidCount += inputValid[i];
    detectorValidCount += detectorValid[i];

    historyWritePos = wrap (historyWritePos + 1);
}

// Absent samples advance the column as well, so a gap keeps its width. The remainder carries over
// at each commit: with 240,000 samples on 293 columns, or 819.11 each, the first column closes
// after 820 samples and leaves 0.89 for the next.
void WaveformHistory::accumulateColumnSample (float input, bool inputPresent, float detector, bool detectorPresent)
{
    ensureColumns();

    if (columns.empty())
        return;

    if (inputPresent)
    {
        peakInputSeen = true;
        peakInput = std::max (peakInput, std::abs (input));
    }

    if (detectorPresent)
    {
        peakDetectorSeen = true;
        peakDetector = std::max (peakDetector, std::abs (detector));
    }

    columnProgress += 1.0;

    while (columnProgress >= samplesPerColumn)
        commitColumn();

    seriesBuilt = false;
    columnFraction = std::clamp ((float) (columnProgress / samplesPerColumn), 0.0f, fractionBelowOne);
}

void WaveformHistory::commitColumn()
{
    auto& column = columns[(size_t) columnWritePos];
    column.inputValid = peakInputSeen;
    column.detectorValid = peakDetectorSeen;
    column.inputDb = peakInputSeen ? peakToDb (peakInput) : noValue;
    column.detectorDb = peakDetectorSeen ? peakToDb (peakDetector) : noValue;

    columnProgress -= samplesPerColumn;
    peakInput = peakDetector = 0.0f;
    peakInputSeen = peakDetectorSeen = false;
    columnWritePos = (columnWritePos + 1) % columnCount;
}

void WaveformHistory::ensureColumns()
{
    if ((int) columns.size() != wantedColumnCount || columnCount != wantedColumnCount
        || columnWindow != wantedWindowSamples || !(samplesPerColumn > 0.0))
        rebuildColumns();
}

// columnWindow and columnCount must be set before the peaks are computed, as computeColumnPeaks
// reads them. Column 0 receives the oldest part of the window, so a write position of 0 lets the
// next commit replace the oldest column. The unfinished column's peak is discarded.
void WaveformHistory::rebuildColumns()
{
    const auto n = wantedColumnCount;
    const auto w = wantedWindowSamples;

    columns.assign ((size_t) n, WaveformColumn {});
    columnWritePos = 0;
    samplesPerColumn = std::max ((double) w / (double) n, 1.0);
    columnProgress = 0.0;
    peakInput = peakDetector = 0.0f;
    peakInputSeen = peakDetectorSeen = false;
    columnFraction = 0.0f;
    columnWindow = w;
    columnCount = n;
    seriesBuilt = false;

    // The window that ends where the view stands is laid out again from the stored samples.
    const auto start = wrap (viewAnchor - w);
    computeColumnPeaks (inputHistory, inputValid, start, inputPeaks);
    computeColumnPeaks (detectorHistory, detectorValid, start, detectorPeaks);

    for (size_t i = 0; i < (size_t) n; ++i)
    {
        auto& column = columns[i];
        column.inputDb = inputPeaks[i];
        column.detectorDb = detectorPeaks[i];
        column.inputValid = std::isfinite (inputPeaks[i]);
        column.detectorValid = std::isfinite (detectorPeaks[i]);
    }
}

// Splits the window by integer division, so neighbours meet without a gap: 10 samples on 4 columns
// give 0-1, 2-4, 5-6 and 7-9. With fewer samples than columns, each column still gets one and some
// share it. The products need 64 bits: 1,440,000 times 1500 already exceeds an int.
void WaveformHistory::computeColumnPeaks (const std::vector<float>& history, const std::vector<std::uint8_t>& flags,
                                          int start, std::vector<float>& peaksOut) const
{
    const auto n = (std::int64_t) columnCount;
    const auto w = (std::int64_t) columnWindow;
    peaksOut.assign ((size_t) n, noValue);

    for (std::int64_t i = 0; i < n; ++i)
    {
        const auto a = std::min (w * i / n, w - 1);
        auto e = std::min (w * (i + 1) / n, w);
        e = std::max (e, a + 1);

        auto peak = 0.0f;
        auto seen = false;
        auto index = (size_t) wrap (start + (int) a);

        for (auto offset = a; offset < e; ++offset)
        {
            if (flags[index] != 0)
            {
                seen = true;
                peak = std::max (peak, std::abs (history[index]));
            }

            if (++index == (size_t) historySize)
                index = 0;
        }

        if (seen)
            peaksOut[(size_t) i] = peakToDb (peak);
    }
}

void WaveformHistory::buildColumnSeries()
{
    ensureColumns();

    const auto n = (size_t) columnCount;
    inputSeries.resize (n);
    detectorSeries.resize (n);

    for (size_t k = 0; k < n; ++k)
    {
        // The next column to be overwritten is the oldest: with 4 columns and write position 1 the
        // order is 1, 2, 3, 0.
        const auto& column = columns[(size_t) ((columnWritePos + (int) k) % columnCount)];
        inputSeries[k] = column.inputValid ? column.inputDb : noValue;
        detectorSeries[k] = column.detectorValid ? column.detectorDb : noValue;
    }

    builtWindow = columnWindow;
    builtColumnCount = columnCount;
    builtColumnFraction = columnFraction;
    seriesBuilt = true;
}

bool WaveformHistory::seriesNeedRebuilding() const
{
    return !seriesBuilt || builtWindow != wantedWindowSamples || builtColumnCount != wantedColumnCount
           || std::abs (builtColumnFraction - columnFraction) > 0.00001f;
}

// With 819.11 samples per column and the anchor 2000 behind, two whole columns fit: the anchor
// moves by 1638, and the remaining 362 samples give a scrollFraction of 0.44. The second call of
// behind sees the moved anchor.
void WaveformHistory::advanceScrollAnchor()
{
    const auto spc = std::max ((double) wantedWindowSamples / (double) wantedColumnCount, 1.0);

    if (!anchored)
    {
        reanchor();
        return;
    }

    const auto behind = [this] { return (double) wrap (historyWritePos - viewAnchor); };
    const auto wholeColumns = std::floor (behind() / spc);

    if (wholeColumns > 0.0)
        viewAnchor = wrap (viewAnchor + (int) std::clamp (std::floor (wholeColumns * spc), 0.0, historySize - 1.0));

    scrollFraction = std::clamp ((float) (behind() / spc), 0.0f, fractionBelowOne);
}

void WaveformHistory::reanchor()
{
    viewAnchor = historyWritePos;
    anchored = true;
    scrollFraction = 0.0f;
}

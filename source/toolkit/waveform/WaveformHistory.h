#pragma once

#include <cstdint>
#include <vector>

// What one pixel column of the display shows: the loudest input sample and the loudest detector value
// that fell into it, in dB. A value whose flag is false is NaN: nothing arrived for that column.
struct WaveformColumn
{
    float inputDb = 0.0f;
    float detectorDb = 0.0f;
    bool inputValid = false;
    bool detectorValid = false;
};

// The display's own memory of the signal: the last 30 s at 48 kHz of input and detector samples, and their
// reduction to one peak per pixel column over the time window the user chose. It keeps every sample rather
// than only the columns, so a change of window length or width can lay the columns out again from what was
// heard. Message thread only; it knows neither the processor nor the screen.
class WaveformHistory
{
public:
    static constexpr int historySize = 1'440'000;
    static constexpr int maxWindowSamples = historySize;
    static constexpr float floorDb = -60.0f;

    WaveformHistory();

    // The layout the columns are meant to follow; the columns catch up at their next use.
    void setLayout (int columnCount, int windowSamples);
    int getLayoutColumnCount() const noexcept { return wantedColumnCount; }
    int getLayoutWindowSamples() const noexcept { return wantedWindowSamples; }

    // Forgets everything heard: all samples absent, columns empty.
    void clear();

    void pushHistorySample (float input, bool inputPresent, float detector, bool detectorPresent);
    void accumulateColumnSample (float input, bool inputPresent, float detector, bool detectorPresent);

    void ensureColumns();
    void rebuildColumns();
    void buildColumnSeries();

    // Scrolls the view in whole columns up to the newest sample, keeping the part of a column in scrollFraction.
    void advanceScrollAnchor();
    // Starts the view afresh at the newest sample (after a resize).
    void reanchor();
    void dropAnchor() noexcept { anchored = false; }

    bool seriesNeedRebuilding() const;
    void invalidateSeries() noexcept { seriesBuilt = false; }

    int getInputValidCount() const noexcept { return inputValidCount; }
    int getDetectorValidCount() const noexcept { return detectorValidCount; }
    int getHistoryWritePos() const noexcept { return historyWritePos; }
    int getViewAnchor() const noexcept { return viewAnchor; }

    bool isSeriesBuilt() const noexcept { return seriesBuilt; }
    int getBuiltWindow() const noexcept { return builtWindow; }
    int getBuiltColumnCount() const noexcept { return builtColumnCount; }
    float getBuiltColumnFraction() const noexcept { return builtColumnFraction; }
    float getColumnFraction() const noexcept { return columnFraction; }
    float getScrollFraction() const noexcept { return scrollFraction; }
    double getSamplesPerColumn() const noexcept { return samplesPerColumn; }
    int getColumnCount() const noexcept { return columnCount; }

    // Column values oldest first, NaN where a column is empty; valid after buildColumnSeries.
    const std::vector<float>& getInputSeries() const noexcept { return inputSeries; }
    const std::vector<float>& getDetectorSeries() const noexcept { return detectorSeries; }

    static float peakToDb (float peak);

private:
    void computeColumnPeaks (const std::vector<float>& history, const std::vector<std::uint8_t>& flags, int start,
                             std::vector<float>& peaksOut) const;
    void commitColumn();

    std::vector<float> inputHistory, detectorHistory;
    std::vector<std::uint8_t> inputValid, detectorValid;
    std::vector<WaveformColumn> columns;
    std::vector<float> inputSeries, detectorSeries;
    std::vector<float> inputPeaks, detectorPeaks;

    int wantedColumnCount = 2;
    int wantedWindowSamples = 1;

    int historyWritePos = 0;
    int viewAnchor = 0;
    int columnWritePos = 0;
    int inputValidCount = 0, detectorValidCount = 0;
    int builtWindow = 0, builtColumnCount = 0;
    int columnWindow = 0, columnCount = 0;
    double samplesPerColumn = 1.0;
    double columnProgress = 0.0;
    float peakInput = 0.0f, peakDetector = 0.0f;
    bool peakInputSeen = false, peakDetectorSeen = false;
    float scrollFraction = 0.0f;
    float columnFraction = 0.0f;
    float builtColumnFraction = 0.0f;
    bool anchored = false;
    bool seriesBuilt = false;
};

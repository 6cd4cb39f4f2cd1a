/*
 * Turns the level history held by the data path into curves and paints them in a fixed order, back
 * to front. paint() derives a Geometry from the current size, takes each series into a scratch
 * vector, smooths it and passes it to buildSeriesPaths(), which splits it at gaps and lets
 * endRun() append each run to the line path and, for the input, to the area path. paintInput()
 * needs the member paths that paint() has just filled, while paintDetector() fills its own. A
 * column without a value travels through all of this as NaN.
 */
#include "toolkit/waveform/WaveformPainter.h"

#include "toolkit/look/EmbeddedFonts.h"
#include "toolkit/look/Palette.h"
#include "toolkit/waveform/WaveformDataPath.h"
#include "toolkit/waveform/WaveformScale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Marks a column without a value. NaN compares unequal even to itself, so the code tests for it
// with std::isfinite, not with ==.
constexpr float noValue = std::numeric_limits<float>::quiet_NaN();
constexpr float plateInset = 1.5f;
constexpr float cornerRadius = 12.0f;
constexpr float plotLeft = 3.5f;
constexpr float plotTop = 15.5f;  // 0 dB
constexpr float fillDrop = 12.0f; // the area closes below the plot, so its floor edge never shows
// The whole pixels just outside 3.5 and 7.5, as the plot's clip rectangles are made of integers.
// The clip starts 8 pixels above the 0 dB height, which leaves room for half of the thickest
// detector line, 5 pixels.
constexpr int clipLeft = 3;
constexpr int clipTop = 7;
constexpr float clipTopEdge = 7.5f;
constexpr float inputSmoothing = 0.18f;
constexpr float visibleActivity = 0.001f;
constexpr float borderWidth = 3.0f;
constexpr juce::uint8 leftFadeAlpha = 245; // the older end fades a little deeper than the newer one
constexpr juce::uint8 rightFadeAlpha = 214;
constexpr juce::uint8 thresholdBandAlpha = 230;

const juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
} // namespace

// The measures shared by the paint steps, worked out once per paint. At a width of 600, x1 is 597
// + 1.5 - 2 = 596.5 and pw is 593, so there are 593 columns spaced 593 / 592 pixels apart: the
// first lands on plotLeft and the last on x1.
struct WaveformPainter::Geometry
{
    Geometry (int width, int height, float thresholdDb)
        : w ((float) width)
        , h ((float) height)
        , x1 (std::max (w - 3.0f, 0.0f) + plateInset - 2.0f)
        , pw (x1 - plotLeft)
        , yb (std::max (h - 3.0f, 0.0f) + plateInset)
        , fillBase (yb + fillDrop)
        , columns (std::max (juce::roundToInt (pw), 2))
        , dx (pw / (float) std::max (columns - 1, 1))
        , fadeUnit (std::max (3.0f * dx, 8.0f))
        , ty (dbToWaveformY (thresholdDb, plotTop, yb))
    {
    }

    // The plot's clip rectangle down to bottomEdge, rounded up to whole pixels: an edge at 70
    // gives a height of 63, so rows 7 to 69 are painted. An edge above 7.5 gives an empty
    // rectangle instead of a negative height.
    juce::Rectangle<int> plotClip (float bottomEdge) const
    {
        return { clipLeft, clipTop, std::max ((int) std::ceil (pw), 0),
                 (int) std::ceil (std::max (bottomEdge - clipTopEdge, 0.0f)) };
    }

    // Members are initialised in the order declared here, and most of them are computed from
    // earlier ones, so this order must match the dependencies in the constructor.
    float w, h, x1, pw, yb, fillBase;
    int columns;
    float dx, fadeUnit, ty;
};

// Builds the plate outline that serves both as the clip for the content and as the line the border
// is stroked along. The inset of 1.5 is half the border width, so the stroke ends exactly at the
// component's edge.
void WaveformPainter::updateClipPath (int width, int height)
{
    clipPath.clear();
    clipPath.addRoundedRectangle (plateInset, plateInset, std::max ((float) width - 3.0f, 0.0f),
                                  std::max ((float) height - 3.0f, 0.0f), cornerRadius);
    clipWidth = width;
    clipHeight = height;
}

void WaveformPainter::paint (juce::Graphics& g, int width, int height, const WaveformDataPath& data,
                             const WaveformPaintSettings& settings)
{
    // The outline depends on the size alone, so it is rebuilt for a new size or on the first paint
    // and reused otherwise.
    if (clipPath.isEmpty() || width != clipWidth || height != clipHeight)
        updateClipPath (width, height);

    const Geometry geometry (width, height, settings.thresholdDb);
    const auto& history = data.getHistory();
    const auto n = (size_t) geometry.columns;

    {
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (clipPath);

        g.setColour (KorColours::waveformBackground);
        g.fillRect (juce::Rectangle<float> (plateInset, plateInset, std::max (geometry.w - 3.0f, 0.0f),
                                            std::max (geometry.h - 3.0f, 0.0f)));

        // Columns laid out for another window or width would draw squeezed or stretched: show nothing until
        // the data path has caught up.
        const auto useColumns = history.isSeriesBuilt() && history.getBuiltWindow() == settings.windowSamples
                                && history.getBuiltColumnCount() == geometry.columns;
        // The part of a column scrolled since the last whole one, in pixels; buildSeriesPaths()
        // moves the curve left by it. A fraction of 0.25 at a spacing of 1 shifts it by a quarter
        // of a pixel.
        const auto offset = geometry.dx * (useColumns ? history.getBuiltColumnFraction() : history.getScrollFraction());

        // smoothSeries() works in place, so it gets the painter's own vector and the history stays
        // as it was. A series of only NaN leaves both input paths empty, and no input is drawn.
        if (useColumns)
            inputDraw = history.getInputSeries();
        else
            inputDraw.assign (n, noValue);

        smoothSeries (inputDraw, inputSmoothing);
        inputLinePath.clear();
        inputFillPath.clear();
        buildSeriesPaths (geometry, inputDraw, offset, inputLinePath, &inputFillPath);

        if (!inputFillPath.isEmpty() && data.getInputActivity() > visibleActivity)
            paintInput (g, geometry, data.getInputActivity());

        // The second half of the test keeps the detector line going while its activity is still
        // above 0.001, even in mode 0 or when bypassed.
        if ((settings.modeIndex != 0 && !settings.bypassed) || data.getDetectorActivity() > visibleActivity)
            paintDetector (g, geometry, settings, useColumns, data, offset);

        // The fades come after the curves because they cover them with background colour, and
        // before the threshold so that its band and label stay at full strength.
        paintEdgeFades (g, geometry);
        paintThreshold (g, geometry);
    }

    // Stroked after the clip has been restored: the stroke is centred on clipPath, so inside the
    // clip its outer half would be cut off.
    g.setColour (KorColours::waveformThreshold);
    g.strokePath (clipPath, roundStroke (borderWidth));
}

void WaveformPainter::paintInput (juce::Graphics& g, const Geometry& geometry, float activity)
{
    // The area above the threshold is painted twice, so what would open the gate stands out.
    {
        // At full activity this pass at 0.92 and the next at 0.5 add up to 1 - 0.08 * 0.5 = 0.96
        // opacity above the threshold, against 0.5 below it.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (geometry.plotClip (geometry.ty));
        g.setColour (KorColours::waveformInput.withAlpha (0.92f * activity));
        g.fillPath (inputFillPath);
    }
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (geometry.plotClip (geometry.yb + fillDrop));
        g.setColour (KorColours::waveformInput.withAlpha (0.5f * activity));
        g.fillPath (inputFillPath);
    }

    if (!inputLinePath.isEmpty())
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (geometry.plotClip (geometry.yb));
        g.setColour (KorColours::waveformInputOutline.withAlpha (activity));
        g.strokePath (inputLinePath, roundStroke (1.15f));
    }
}

void WaveformPainter::paintDetector (juce::Graphics& g, const Geometry& geometry, const WaveformPaintSettings& settings,
                                     bool useColumns, const WaveformDataPath& data, float offset)
{
    detectorLinePath.clear();

    // Without usable columns the series starts as all NaN. In mode 0 that leaves no line at all;
    // in the other modes the loop below turns it into a floor line.
    if (useColumns)
        detectorDraw = data.getHistory().getDetectorSeries();
    else
        detectorDraw.assign ((size_t) geometry.columns, noValue);

    // In the drum modes the detector always has a value: silence draws as a line along the floor, not a gap.
    if (settings.modeIndex != 0)
        for (auto& value : detectorDraw)
            if (!std::isfinite (value))
                value = WaveformScale::floorDb;

    // 0 % still smooths by 0.28 and 100 % by 0.46, so the setting moves the strength within that
    // range and never turns smoothing off.
    const auto roundness = std::clamp (settings.roundPercent * 0.01f, 0.0f, 1.0f);
    smoothSeries (detectorDraw, std::clamp (0.28f + 0.18f * roundness, 0.0f, 1.0f));
    buildSeriesPaths (geometry, detectorDraw, offset, detectorLinePath, nullptr);

    const auto activity = data.getDetectorActivity();

    // An idle detector stops here, after its path was built, so paint() may call this method
    // without testing the activity first.
    if (detectorLinePath.isEmpty() || activity <= visibleActivity)
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (geometry.plotClip (geometry.yb));
    g.setColour (KorColours::detectorLine.withAlpha (activity));
    g.strokePath (detectorLinePath, roundStroke (std::clamp (settings.lineThickness, 1.0f, 10.0f)));
}

void WaveformPainter::paintEdgeFades (juce::Graphics& g, const Geometry& geometry)
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (clipPath);

    const auto height = geometry.yb - clipTopEdge;
    const auto leftWidth = 1.75f * geometry.fadeUnit;
    // fadeUnit is at least three columns wide, so this fade spans at least 4.5 columns. That
    // covers the strip the scroll offset leaves open at the right end, for a fraction of up to 1.
    const auto rightWidth = 1.5f * geometry.fadeUnit;

    g.setGradientFill (juce::ColourGradient (KorColours::waveformBackground.withAlpha (leftFadeAlpha), plotLeft, 0.0f,
                                             KorColours::waveformBackground.withAlpha ((juce::uint8) 0),
                                             plotLeft + leftWidth, 0.0f, false));
    g.fillRect (juce::Rectangle<float> (plotLeft, clipTopEdge, leftWidth, height));

    g.setGradientFill (juce::ColourGradient (
        KorColours::waveformBackground.withAlpha ((juce::uint8) 0), geometry.x1 - rightWidth, 0.0f,
        KorColours::waveformBackground.withAlpha (rightFadeAlpha), geometry.x1, 0.0f, false));
    g.fillRect (juce::Rectangle<float> (geometry.x1 - rightWidth, clipTopEdge, rightWidth, height));
}

void WaveformPainter::paintThreshold (juce::Graphics& g, const Geometry& geometry)
{
    // The band sits just above the threshold height, the label above the band at the right.
    g.setColour (KorColours::waveformThreshold.withAlpha (thresholdBandAlpha));
    // The band fills the three rows from ty - 4 to ty - 2, so it does not cover the threshold
    // height itself.
    g.fillRect (2, juce::roundToInt (geometry.ty) - 4, juce::roundToInt (geometry.pw) + 4, 3);

    g.setColour (KorColours::waveformThreshold);
    g.setFont (EmbeddedFonts::jostFont (18.0f));
    g.drawText (
        "THRESHOLD",
        juce::Rectangle<int> (juce::roundToInt (geometry.w - 108.0f), juce::roundToInt (geometry.ty - 20.0f), 92, 24),
        juce::Justification::topRight, false);
}

void WaveformPainter::smoothSeries (std::vector<float>& series, float amount)
{
    // Written as a negated comparison so that a NaN amount also leaves the series untouched.
    if (series.size() < 3 || !(amount > 0.0f))
        return;

    // Each result must be made from unsmoothed neighbours, so the loop reads this copy and writes
    // the series. For -40, -20, -40 the kernel gives -30, and an amount of 0.18 moves the middle
    // value to -21.8.
    smoothingCopy = series;
    const auto& c = smoothingCopy;
    const auto pull = std::clamp (amount, 0.0f, 1.0f);

    for (size_t i = 1; i + 1 < series.size(); ++i)
        if (std::isfinite (c[i - 1]) && std::isfinite (c[i]) && std::isfinite (c[i + 1]))
            series[i] = c[i] + (0.25f * c[i - 1] + 0.5f * c[i] + 0.25f * c[i + 1] - c[i]) * pull;
}

// Appends to the given paths without clearing them, so the caller has to do that first. fillPath
// may be null when only a line is wanted. The shared points vector collects the current run.
void WaveformPainter::buildSeriesPaths (const Geometry& geometry, const std::vector<float>& series, float offset,
                                        juce::Path& linePath, juce::Path* fillPath)
{
    points.clear();
    const auto n = std::min (series.size(), (size_t) geometry.columns);

    // Every run of present columns becomes a sub-path of its own, so a gap breaks both line and area.
    for (size_t i = 0; i < n; ++i)
    {
        if (std::isfinite (series[i]))
            points.emplace_back (plotLeft + (float) i * geometry.dx - offset,
                                 dbToWaveformY (series[i], plotTop, geometry.yb));
        else
            endRun (geometry, linePath, fillPath);
    }

    // A run that reaches the last column has no gap after it to end it.
    endRun (geometry, linePath, fillPath);
}

// Turns the collected points into one sub-path per target and empties the vector for the next run.
// Several gaps in a row arrive here with no points and add nothing.
void WaveformPainter::endRun (const Geometry& geometry, juce::Path& linePath, juce::Path* fillPath)
{
    if (points.empty())
        return;

    addSmoothCurve (linePath, points, true);

    if (fillPath != nullptr)
    {
        // The area goes up from its base to the first point, along the same curve as the line, and
        // back down to the base, so its top edge matches the line exactly.
        fillPath->startNewSubPath (points.front().x, geometry.fillBase);
        fillPath->lineTo (points.front());
        addSmoothCurve (*fillPath, points, false);
        fillPath->lineTo (points.back().x, geometry.fillBase);
        fillPath->closeSubPath();
    }

    points.clear();
}

// Needs at least one point. With startNew false the path must already stand on the first point.
// Four points give two curves, ending at the midpoints of points 1-2 and 2-3 counted from 0, then
// a straight line to the last; two points give just the straight line.
void WaveformPainter::addSmoothCurve (juce::Path& path, const std::vector<juce::Point<float>>& curve, bool startNew)
{
    if (startNew)
        path.startNewSubPath (curve.front());

    // Through the midpoints, with each column's peak as the control point: round, and never overshooting.
    for (size_t i = 1; i + 1 < curve.size(); ++i)
        path.quadraticTo (curve[i], (curve[i] + curve[i + 1]) * 0.5f);

    path.lineTo (curve.back());
}

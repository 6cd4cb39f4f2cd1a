#include "toolkit/look/PanelRenderer.h"
#include "toolkit/look/StackBlur.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

// What a raised panel costs: the blur of one shadow image, paid once per distinct shadow; a repaint of a 240 by
// 288 side panel once its shadows are cached, which is what every later paint pays; and the same panel without
// shadows, which shows what the two masks add. Software renderer.
namespace
{
constexpr int panelWidth = 240;
constexpr int panelHeight = 288;

void blurLargestShadow (benchmark::State& state)
{
    // The default style's first layer for the side panel: 256 x 304 grown by the padding of a radius-52 blur.
    const auto pad = PanelRenderer::shadowPadding (52);
    juce::Image image { juce::Image::ARGB, 256 + 2 * pad, 304 + 2 * pad, true, juce::SoftwareImageType {} };

    for (auto _ : state)
    {
        {
            juce::Graphics g { image };
            g.setColour (juce::Colour (0x7A000000));
            g.fillRoundedRectangle ((float) pad, (float) pad, 256.0f, 304.0f, 12.0f);
        }
        PanelRenderer::stackBlur (image, 52);
        benchmark::DoNotOptimize (image.getPixelAt (pad, pad));
    }
}

void repaintCachedPanel (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Image image { juce::Image::ARGB, panelWidth, panelHeight, true, juce::SoftwareImageType {} };
    auto style = PanelRenderer::defaultPanelStyle();
    style.cornerRadius = 12.0f;

    for (auto _ : state)
    {
        juce::Graphics g { image };
        g.setColour (juce::Colours::black);
        PanelRenderer::drawPanel (g, { 0.0f, 0.0f, (float) panelWidth, (float) panelHeight }, style);
        benchmark::DoNotOptimize (image.getPixelAt (panelWidth / 2, panelHeight / 2));
    }
}
} // namespace

void repaintPanelWithoutShadows (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Image image { juce::Image::ARGB, panelWidth, panelHeight, true, juce::SoftwareImageType {} };
    auto style = PanelRenderer::defaultPanelStyle();
    style.cornerRadius = 12.0f;
    style.shadowColour1 = style.shadowColour2 = juce::Colour (0x00000000);

    for (auto _ : state)
    {
        juce::Graphics g { image };
        g.setColour (juce::Colours::black);
        PanelRenderer::drawPanel (g, { 0.0f, 0.0f, (float) panelWidth, (float) panelHeight }, style);
        benchmark::DoNotOptimize (image.getPixelAt (panelWidth / 2, panelHeight / 2));
    }
}
BENCHMARK (repaintPanelWithoutShadows)->Unit (benchmark::kMicrosecond);
BENCHMARK (blurLargestShadow)->Unit (benchmark::kMillisecond);
BENCHMARK (repaintCachedPanel)->Unit (benchmark::kMicrosecond);

/*
 * Paints the default panel style across the component's full bounds, with its own corner radius.
 */
#include "toolkit/controls/InfoPanel.h"

#include "toolkit/look/PanelRenderer.h"

namespace
{
constexpr float infoPanelCornerRadius = 12.0f;
}

void InfoPanel::paint (juce::Graphics& g)
{
    auto style = PanelRenderer::defaultPanelStyle();
    // Changes only this paint call's copy of the style.
    style.cornerRadius = infoPanelCornerRadius;
    PanelRenderer::drawPanel (g, getLocalBounds().toFloat(), style);
}

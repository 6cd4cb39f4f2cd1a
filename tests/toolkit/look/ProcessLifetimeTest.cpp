#include "toolkit/look/EmbeddedFonts.h"
#include "toolkit/look/LookAndFeels.h"
#include "toolkit/look/PanelRenderer.h"
#include "toolkit/look/UtilityLooks.h"

#include <gtest/gtest.h>

namespace
{
juce::Image paintSample()
{
    juce::Image image { juce::Image::ARGB, 200, 120, true, juce::SoftwareImageType {} };
    juce::Graphics g { image };
    g.setColour (juce::Colours::black);

    auto style = PanelRenderer::defaultPanelStyle();
    style.cornerRadius = 12.0f;
    PanelRenderer::drawPanel (g, { 10.0f, 10.0f, 180.0f, 100.0f }, style);

    g.setColour (juce::Colours::white);
    g.setFont (EmbeddedFonts::jostFont (28.0f));
    g.drawText ("KICK", juce::Rectangle<int> { 10, 10, 180, 50 }, juce::Justification::centred);
    g.setFont (EmbeddedFonts::boldFont (20.0f));
    g.drawText ("Snare 12", juce::Rectangle<int> { 10, 60, 180, 50 }, juce::Justification::centred);
    return image;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

// A host closes the last instance (the framework shuts down and deletes its singletons), opens a new one (the
// framework starts again) and finally unloads the module (static objects are destroyed after the framework is
// gone). The typefaces, the shadow cache and the static look-and-feel are process-wide and must come through all
// three. This test process ends after the framework's last shutdown, which is the unload.
TEST (ProcessLifetime, EmbeddedFacesShadowsAndTheStaticLookSurviveAFrameworkRestart)
{
    juce::TextButton dismiss { "dismiss" };
    dismiss.setLookAndFeel (&transparentButtonLookAndFeel());
    dismiss.setLookAndFeel (nullptr);

    const auto medium = EmbeddedFonts::montserratMedium();
    const auto before = paintSample();
    const auto cachedShadows = PanelRenderer::shadowCacheSize();

    juce::shutdownJuce_GUI();
    juce::initialiseJuce_GUI();

    EXPECT_EQ (EmbeddedFonts::montserratMedium(), medium) << "the same typeface object, still usable";
    const auto after = paintSample();
    EXPECT_EQ (PanelRenderer::shadowCacheSize(), cachedShadows) << "no shadow had to be blurred again";
    EXPECT_TRUE (samePixels (before, after));

    // A new window's look works as the first one's did.
    PlumoLookAndFeel look;
    EXPECT_EQ (look.getTypefaceForFont (juce::Font { juce::FontOptions { "Jost", 12.0f, juce::Font::plain } }),
               EmbeddedFonts::jostBlack());
    dismiss.setLookAndFeel (&transparentButtonLookAndFeel());
    EXPECT_EQ (&dismiss.getLookAndFeel(), &transparentButtonLookAndFeel());
    dismiss.setLookAndFeel (nullptr);
}

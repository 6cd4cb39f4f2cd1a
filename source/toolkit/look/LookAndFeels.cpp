/*
 * Draws the knobs and the dialogs' text fields, and answers the framework's requests for a
 * typeface with an embedded one. The window's look fetches its knob pictures on construction and
 * files them by name; at paint time a slider's property picks one, which is turned, scaled and
 * centred in a single transform. A slider without a usable picture gets the stock drawing instead.
 * The dialog look inherits its choice of typeface and adds only a colour and the shapes of its
 * fields.
 */
#include "toolkit/look/LookAndFeels.h"

#include "toolkit/look/EmbeddedFonts.h"
#include "toolkit/look/Palette.h"

#include <BinaryData.h>

namespace
{
constexpr float dialogFieldCornerRadius = 12.0f;
constexpr float dialogFocusRingWidth = 2.0f;

// Falls back to the medium typeface when the chosen one could not be made.
juce::Typeface::Ptr embeddedOrMedium (const juce::Font& font)
{
    auto typeface = EmbeddedFonts::findEmbeddedTypeface (font);
    return typeface != nullptr ? typeface : EmbeddedFonts::montserratMedium();
}
} // namespace

PlumoLookAndFeel::PlumoLookAndFeel()
{
    EmbeddedFonts::preloadTypefaces();

    // The cache is keyed by the data's address, so every window shares one decoded copy of each knob.
    blueKnob = juce::ImageCache::getFromMemory (BinaryData::MURL_KNOB_BLUE_png, BinaryData::MURL_KNOB_BLUE_pngSize);
    pinkKnob = juce::ImageCache::getFromMemory (BinaryData::MURL_KNOB_PINK_png, BinaryData::MURL_KNOB_PINK_pngSize);
    whiteKnob = juce::ImageCache::getFromMemory (BinaryData::MURL_KNOB_WHITE_png, BinaryData::MURL_KNOB_WHITE_pngSize);

    // Names are matched exactly, case included. An image is a reference-counted handle, so the map
    // shares its pixels with the members.
    knobImages.emplace ("blue", blueKnob);
    knobImages.emplace ("pink", pinkKnob);
    knobImages.emplace ("white", whiteKnob);
}

// Members go in reverse: the map first, then the white, pink and blue images.
PlumoLookAndFeel::~PlumoLookAndFeel() = default;

juce::Typeface::Ptr PlumoLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    EmbeddedFonts::preloadTypefaces();
    return embeddedOrMedium (font);
}

void PlumoLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                         juce::Slider& slider)
{
    // An unset property reads as an empty string, which matches no key and so leads to the stock
    // drawing.
    const auto knobType = slider.getProperties()["knob_type"].toString();
    const auto found = knobImages.find (knobType);

    // The size tests also keep the divisions that give the scale away from zero.
    if (found == knobImages.end() || !found->second.isValid() || found->second.getWidth() < 1
        || found->second.getHeight() < 1)
    {
        LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPosProportional, rotaryStartAngle,
                                          rotaryEndAngle, slider);
        return;
    }

    const auto& image = found->second;
    const auto angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);

    // The whole picture turns, so the knob fills the slider's smaller side and sits in its middle.
    const auto sliderW = (float) slider.getWidth(), sliderH = (float) slider.getHeight();
    const auto imageW = (float) image.getWidth(), imageH = (float) image.getHeight();
    const auto scale = juce::jmin (sliderH / imageH, sliderW / imageW);

    // The order matters: the turn is about the picture's own centre, in its own pixels, before it
    // is scaled and centred. A 200 x 200 picture in a slider 60 wide and 50 high gets scale 0.25,
    // becomes 50 x 50 and moves 5 right and 0 down.
    const auto transform = juce::AffineTransform::rotation (angle, imageW * 0.5f, imageH * 0.5f)
                               .scaled (scale)
                               .translated ((sliderW - scale * imageW) * 0.5f, (sliderH - scale * imageH) * 0.5f);

    g.drawImageTransformed (image, transform, false);
}

juce::Typeface::Ptr KorGlobalLNF::getTypefaceForFont (const juce::Font& font) { return embeddedOrMedium (font); }

KorDialogLookAndFeel::KorDialogLookAndFeel()
{
    setColour (juce::ResizableWindow::backgroundColourId, KorColours::defaultFill);
}

void KorDialogLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, dialogFieldCornerRadius);
}

void KorDialogLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Passing true counts focus held by a child of the editor as well.
    if (!editor.hasKeyboardFocus (true))
        return;

    g.setColour (KorColours::white);
    // The stroke is centred on a path half a pixel in, so its 2 pixels reach 1.5 pixels into the
    // field.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, dialogFieldCornerRadius,
                            dialogFocusRingWidth);
}

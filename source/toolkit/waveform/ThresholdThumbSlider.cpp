/*
 * Draws the threshold handle at the height of the parameter's current value, and turns a mouse
 * position back into that value. No position is stored here: painting reads the parameter, a mouse
 * position writes it and asks for a repaint, and both use the same scale ends.
 */
#include "toolkit/waveform/ThresholdThumbSlider.h"

#include "processing/MURLAPAudioProcessor.h"
#include "toolkit/waveform/WaveformScale.h"

#include <BinaryData.h>

ThresholdThumbSlider::ThresholdThumbSlider (MURLAPAudioProcessor& processorToControl)
    : processor (processorToControl)
    , thumbImage (
          juce::ImageCache::getFromMemory (BinaryData::MURL_SLIDER_WHITE_png, BinaryData::MURL_SLIDER_WHITE_pngSize))
{
    setOpaque (false);
    setInterceptsMouseClicks (true, true);
}

ThresholdThumbSlider::~ThresholdThumbSlider() = default;

// A component 20 wide and 103 high gives 100 + 1.5 - 10 = 91.5.
float ThresholdThumbSlider::scaleBottom (int width, int height)
{
    // The handle's centre travels the display's plot: half the square handle is taken off the bottom.
    return juce::jmax ((float) height - 3.0f, 0.0f) + 1.5f - (float) width / 2.0f;
}

void ThresholdThumbSlider::paint (juce::Graphics& g)
{
    if (!thumbImage.isValid())
        return;

    const auto w = (float) getWidth();
    const auto* threshold = processor.apvts.getRawParameterValue ("Threshold");
    const auto dB = threshold != nullptr ? threshold->load() : 0.0f;
    // The scale gives the handle's centre; half its side is taken off to get the top edge for
    // drawing.
    const auto y = dbToWaveformY (dB, scaleTop, scaleBottom (getWidth(), getHeight())) - w / 2.0f;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (thumbImage,
                 juce::Rectangle<int> (0, juce::roundToInt (y), juce::roundToInt (w), juce::roundToInt (w)).toFloat(),
                 juce::RectanglePlacement::stretchToFit);
}

void ThresholdThumbSlider::setThresholdFromY (const juce::MouseEvent& event)
{
    if (auto* parameter = processor.apvts.getParameter ("Threshold"))
    {
        const auto bottom = scaleBottom (getWidth(), getHeight());
        // The inner maximum keeps the limits in order when the component is too short for its
        // scale.
        const auto y = juce::jlimit (scaleTop, juce::jmax (scaleTop, bottom), (float) event.y);
        const auto dB = waveformYToDb (y, scaleTop, bottom);

        // Each call is a complete gesture of its own, and the host receives the value normalised
        // to 0 ... 1.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (dB));
        parameter->endChangeGesture();
    }

    repaint();
}

#include "processing/MURLAPAudioProcessor.h"
#include "toolkit/ControlDriver.h"
#include "toolkit/waveform/ThresholdThumbSlider.h"
#include "toolkit/waveform/WaveformDisplay.h"

#include <gtest/gtest.h>

namespace
{
// Counts what a host sees of the threshold: gestures and changes.
struct HostView : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }

    int changes = 0, begins = 0, ends = 0;
};

class ThresholdHandleTest : public testing::Test
{
public:
    ThresholdHandleTest() { processor.addListener (&host); }
    ~ThresholdHandleTest() override { processor.removeListener (&host); }

protected:
    float threshold() const { return processor.apvts.getRawParameterValue ("Threshold")->load(); }

    void setThreshold (float dB)
    {
        auto* parameter = processor.apvts.getParameter ("Threshold");
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (dB));
    }

    MURLAPAudioProcessor processor;
    HostView host;
};

// The rows of the handle's own pixels that are not transparent, as the centre of their extent.
float handleCentre (const juce::Image& image)
{
    auto first = -1, last = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 128)
            {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    return (float) (first + last) / 2.0f;
}

// The rows at the display's centre column that show the pink band.
float bandCentre (const juce::Image& image)
{
    auto first = -1, last = -1;
    for (int y = 4; y < image.getHeight() - 4; ++y)
        if (image.getPixelAt (150, y).getRed() > 150 && image.getPixelAt (150, y).getGreen() < 130)
        {
            first = first < 0 ? y : first;
            last = y;
        }
    return (float) (first + last) / 2.0f;
}

TEST_F (ThresholdHandleTest, TheHandlePointsAtTheDisplaysThresholdLine)
{
    // The window's layout: the handle 32 by 240 and the display 304 by 224, with one top edge.
    ThresholdThumbSlider handle (processor);
    handle.setSize (32, 240);
    WaveformDisplay display (processor);
    display.setSize (304, 224);

    for (const auto dB : { 0.0f, -6.0f, -20.0f, -37.5f, -60.0f })
    {
        setThreshold (dB);
        const auto handleImage = testing_toolkit::render (handle);
        const auto displayImage = testing_toolkit::render (display);
        if (dB == -6.0f)
        {
            testing_toolkit::keepPicture (handleImage, "threshold-handle");
            testing_toolkit::keepPicture (displayImage, "waveform-threshold");
        }

        // Both sit on one scale, and the handle's tip is drawn to meet the band the display paints just above
        // the threshold height.
        EXPECT_NEAR (handleCentre (handleImage), bandCentre (displayImage), 1.0f) << dB << " dB";
    }
}

TEST_F (ThresholdHandleTest, EachMouseEventOnTheHandleIsAGestureOfItsOwn)
{
    ThresholdThumbSlider handle (processor);
    handle.setSize (32, 240);
    testing_toolkit::ControlDriver driver (handle);
    ASSERT_TRUE (driver.hasPeer());

    driver.move ({ 16.0f, 100.0f });
    driver.press ({ 16.0f, 100.0f });
    for (int y = 110; y <= 150; y += 10)
        driver.press ({ 16.0f, (float) y });
    driver.release ({ 16.0f, 150.0f });

    EXPECT_EQ (host.begins, 6);
    EXPECT_EQ (host.ends, 6);
    EXPECT_LT (threshold(), -10.0f);
}

TEST_F (ThresholdHandleTest, PressesBeyondTheScaleTakeItsEnds)
{
    for (const auto onDisplay : { false, true })
    {
        SCOPED_TRACE (onDisplay ? "display" : "handle");
        std::unique_ptr<juce::Component> control;
        if (onDisplay)
            control = std::make_unique<WaveformDisplay> (processor);
        else
            control = std::make_unique<ThresholdThumbSlider> (processor);
        control->setSize (onDisplay ? 304 : 32, onDisplay ? 224 : 240);
        testing_toolkit::ControlDriver driver (*control);

        driver.click ({ 16.0f, 3.0f });
        EXPECT_FLOAT_EQ (threshold(), 0.0f);
        driver.click ({ 16.0f, (float) control->getHeight() - 1.0f });
        EXPECT_FLOAT_EQ (threshold(), -60.0f);
    }
}

TEST_F (ThresholdHandleTest, ADragOnTheDisplayChangesTheThresholdWithoutAGesture)
{
    WaveformDisplay display (processor);
    display.setSize (304, 224);
    testing_toolkit::ControlDriver driver (display);

    driver.move ({ 150.0f, 60.0f });
    driver.press ({ 150.0f, 60.0f });
    driver.press ({ 150.0f, 90.0f });
    driver.release ({ 150.0f, 90.0f });

    EXPECT_GE (host.changes, 2);
    EXPECT_EQ (host.begins, 0);
    EXPECT_EQ (host.ends, 0);
    // 90 is 74.5 pixels below the top of a 207-pixel plot: half of the upper 70 %, so about -10.3 dB.
    EXPECT_NEAR (threshold(), -74.5f / 144.9f * 20.0f, 0.05f);
}
} // namespace

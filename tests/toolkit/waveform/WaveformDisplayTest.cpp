#include "toolkit/waveform/WaveformDisplay.h"
#include "processing/MURLAPAudioProcessor.h"
#include "window/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
TEST (WaveformDisplay, GoingIdleMovesTheTickToTheTimerOnALaterTurnOfTheMessageLoop)
{
    MURLAPAudioProcessor processor;
    ASSERT_EQ (processor.getGraphMode(), 2);

    WaveformDisplay display (processor);
    display.setSize (304, 224);
    EXPECT_EQ (display.getRefreshMode(), WaveformDisplay::verticalBlankRefresh);

    // Nothing flows: after the first tick's own repaint the display is idle and wants the timer.
    display.update();
    display.update();
    EXPECT_EQ (display.getRefreshMode(), WaveformDisplay::verticalBlankRefresh) << "never inside the tick";

    ASSERT_TRUE (
        testing_support::pumpUntil ([&] { return display.getRefreshMode() == WaveformDisplay::timerRefresh; }));
    EXPECT_EQ (display.getTimerInterval(), 50) << "20 ticks a second once idle";
}

} // namespace

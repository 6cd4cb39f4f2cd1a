#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// Every test runs on a thread that JUCE knows as its message thread, as a plug-in's message-thread code would.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}

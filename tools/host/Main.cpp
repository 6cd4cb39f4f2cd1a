#include <juce_audio_processors/juce_audio_processors.h>

int main()
{
    juce::ScopedJuceInitialiser_GUI gui;
    return 0;
}

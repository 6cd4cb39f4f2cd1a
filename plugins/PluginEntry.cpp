#include "processing/MURLAPAudioProcessor.h"

// The factory that JUCE's VST3 and AAX wrappers call for every new instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new MURLAPAudioProcessor(); }

#include "processing/MURLAPAudioProcessor.h"

MURLAPAudioProcessor::MURLAPAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

MURLAPAudioProcessor::~MURLAPAudioProcessor() = default;

void MURLAPAudioProcessor::prepareToPlay (double, int) { }

void MURLAPAudioProcessor::releaseResources() { }

bool MURLAPAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto main = layouts.getMainOutputChannelSet();
    return (main == juce::AudioChannelSet::mono() || main == juce::AudioChannelSet::stereo())
           && main == layouts.getMainInputChannelSet();
}

void MURLAPAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) { }

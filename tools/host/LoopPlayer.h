#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace murlhost
{
// Plays a loop through the plug-in in real time, as a host's transport would, so that its window shows a live
// signal. It uses the default audio output when one opens; on a machine without one it keeps the same pace on a
// timer thread and discards the sound.
class LoopPlayer : private juce::AudioIODeviceCallback, private juce::HighResolutionTimer
{
public:
    LoopPlayer (juce::AudioPluginInstance& pluginToPlay, const juce::AudioBuffer<float>& loopToPlay, double loopRate);
    ~LoopPlayer() override;

    // Message thread. Returns a line that says what the sound goes to.
    juce::String start();
    void stop();

private:
    static constexpr int blockSize = 512;

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override { }
    void hiResTimerCallback() override;

    void renderNext (int numSamples);

    juce::AudioPluginInstance& plugin;
    const juce::AudioBuffer<float>& loop;
    double rate;
    juce::AudioDeviceManager devices;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
    int position = 0;
    bool usingDevice = false;
};
} // namespace murlhost

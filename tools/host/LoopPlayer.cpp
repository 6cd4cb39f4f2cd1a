/*
 * Feeds a looped recording through the plug-in block by block, driven by the audio device's
 * callback or, when no device opens, by a timer. start picks one driver and stop shuts it down;
 * both end in renderNext, which alone moves the shared read position. The plug-in and the loop are
 * held by reference, so they must outlive the player.
 */
#include "LoopPlayer.h"

namespace murlhost
{
LoopPlayer::LoopPlayer (juce::AudioPluginInstance& pluginToPlay, const juce::AudioBuffer<float>& loopToPlay,
                        double loopRate)
    : plugin (pluginToPlay)
    , loop (loopToPlay)
    , rate (loopRate)
{
}

LoopPlayer::~LoopPlayer() { stop(); }

juce::String LoopPlayer::start()
{
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.sampleRate = rate;
    setup.bufferSize = blockSize;
    // The setup is only a preference, so the device may open with another block size;
    // audioDeviceAboutToStart reads what it really got.
    const auto problem = devices.initialise (0, 2, nullptr, true, {}, &setup);
    if (problem.isEmpty() && devices.getCurrentAudioDevice() != nullptr)
    {
        usingDevice = true;
        // Adding the callback to an open device runs audioDeviceAboutToStart first, which is why
        // this branch does not prepare the plug-in itself.
        devices.addAudioCallback (this);
        return "playing through " + devices.getCurrentAudioDevice()->getName();
    }

    plugin.prepareToPlay (rate, blockSize);
    block.setSize (juce::jmax (2, plugin.getTotalNumOutputChannels()), blockSize);
    // The timer takes whole milliseconds: 512 samples at 48000 Hz last 10.67 ms, so it fires every
    // 11.
    startTimer (juce::roundToInt (1000.0 * blockSize / rate));
    return "no audio output here; the loop runs silently at its own pace";
}

void LoopPlayer::stop()
{
    if (usingDevice)
    {
        devices.removeAudioCallback (this);
        devices.closeAudioDevice();
        usingDevice = false;
    }
    stopTimer();
}

void LoopPlayer::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    const auto deviceBlock = device->getCurrentBufferSizeSamples();
    plugin.prepareToPlay (device->getCurrentSampleRate(), deviceBlock);
    block.setSize (juce::jmax (2, plugin.getTotalNumOutputChannels()), deviceBlock);
}

void LoopPlayer::audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                                   int numSamples, const juce::AudioIODeviceCallbackContext&)
{
    renderNext (numSamples);
    for (int c = 0; c < numOutputs; ++c)
        if (outputs[c] != nullptr)
            juce::FloatVectorOperations::copy (
                outputs[c], block.getReadPointer (juce::jmin (c, block.getNumChannels() - 1)), numSamples);
}

void LoopPlayer::hiResTimerCallback() { renderNext (blockSize); }

void LoopPlayer::renderNext (int numSamples)
{
    // The last argument keeps the memory already allocated, so a block no larger than the prepared
    // one causes no allocation on the audio thread.
    block.setSize (block.getNumChannels(), numSamples, false, false, true);
    for (int i = 0; i < numSamples; ++i)
    {
        for (int c = 0; c < block.getNumChannels(); ++c)
            block.setSample (c, i, loop.getSample (juce::jmin (c, loop.getNumChannels() - 1), position));
        position = (position + 1) % loop.getNumSamples();
    }
    plugin.processBlock (block, midi);
    midi.clear();
}
} // namespace murlhost

/*
 * Runs one chunk of audio through the gate core. Each chunk starts from a fresh snapshot of the
 * parameters, which first settles the latency to ask for and then goes to the core together with
 * the shared tuning state. When the core returns true, a state change is announced.
 */
#include "processing/MURLAPAudioProcessor.h"

korvel::dsp::ChunkControls MURLAPAudioProcessor::readChunkControls() const noexcept
{
    korvel::dsp::ChunkControls controls;
    controls.inDb = getRawValue (ParameterId::in);
    controls.outDb = getRawValue (ParameterId::out);
    controls.thresholdDb = getRawValue (ParameterId::threshold);
    controls.tailMs = getRawValue (ParameterId::tail);
    controls.reductionDb = getRawValue (ParameterId::reduction);
    controls.debleedPercent = getRawValue (ParameterId::debleed);
    controls.holdMs = getRawValue (ParameterId::hold);
    controls.modeValue = getRawValue (ParameterId::mode);
    controls.mixing = isMixingEngine();
    controls.bypass = getRawValue (ParameterId::bypass) > 0.5f;
    controls.scHpfHz = getRawValue (ParameterId::scHpfFreq);
    controls.scLpfHz = getRawValue (ParameterId::scLpfFreq);
    controls.scTransientPercent = getRawValue (ParameterId::scTransientDesigner);
    return controls;
}

korvel::dsp::GateCore::Context
MURLAPAudioProcessor::makeCoreContext (const korvel::dsp::ChunkControls& controls) noexcept
{
    // The core gets the latency in force, not the wanted figure that processChunk has just worked
    // out.
    return { controls,       advancedTuning,      mixingDebleedSettings,
             lookaheadDelay, getLatencyInForce(), viewerRequest.load (std::memory_order_acquire),
             &waveformRing };
}

void MURLAPAudioProcessor::processChunk (juce::AudioBuffer<float>& chunk, bool forceBypass)
{
    // The parameters are read once: the latency asked for and the engine that runs always agree.
    auto controls = readChunkControls();
    // Either source is enough to bypass, so a forced bypass holds whatever the parameter says.
    controls.bypass = controls.bypass || forceBypass;
    const auto wanted = wantedLatencySamples (preparedSampleRate.load (std::memory_order_acquire), controls.mixing);
    // Comparing with the last request keeps an unchanged latency from being asked for again on
    // each chunk.
    if (wanted != requestedLatency)
    {
        requestLatency (wanted);
        requestedLatency = wanted;
    }

    if (gateCore.processChunk (chunk, makeCoreContext (controls)))
        notifyStateChanged();
}

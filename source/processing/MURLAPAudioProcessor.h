#pragma once

#include "processing/dsp/GateCore.h"
#include "processing/dsp/LookaheadDelay.h"
#include "processing/parameters/AdvancedTuning.h"
#include "processing/parameters/MixingDebleedSettings.h"
#include "processing/parameters/ParameterIds.h"
#include "processing/realtime/MessageThreadPoller.h"
#include "processing/realtime/WaveformRing.h"
#include "state/ABSlots.h"
#include "state/PresetLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// The plug-in as the host sees it: buses, the 14 parameters, latency and tail, the block entry points and the
// hand-over from the audio thread to the message thread. It owns the objects that do the work and forwards to
// them. processBlock and processBlockBypassed run on the audio thread and never lock; the rest runs on the
// message thread unless a comment says otherwise.
class MURLAPAudioProcessor : public juce::AudioProcessor,
                             public juce::ChangeBroadcaster,
                             public juce::AsyncUpdater,
                             public juce::AudioProcessorValueTreeState::Listener
{
public:
    using ParameterId = korvel::params::ParameterId;

    MURLAPAudioProcessor();
    ~MURLAPAudioProcessor() override;

    const juce::String getName() const override { return "MURL"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    // The host's bypass button is our own "Bypass": the wrappers then never call processBlockBypassed, and the host
    // switches the same 10 ms crossfade as the window does, in both directions.
    juce::AudioProcessorParameter* getBypassParameter() const override;
    // For a caller that bypasses by block all the same: the blocks are processed as with "Bypass" on.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override { }
    // Hosts list the one program by name, and a program without one fails validation.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override { }
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void handleAsyncUpdate() override;
    void parameterChanged (const juce::String& parameterId, float newValue) override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Any thread, the audio thread included: asks for one change message to the window on the next poller tick.
    void notifyStateChanged() noexcept;
    // Audio thread: asks the message thread to report a new lookahead latency to the host.
    void requestLatency (int samples) noexcept;
    // The latency the audio path uses from now on; the host learns of it on the next poller tick.
    int getLatencyInForce() const noexcept { return lastLatencyRequest.load (std::memory_order_acquire); }
    // The largest number of samples one call of the per-chunk core is given; 0 before the first prepareToPlay.
    int getChunkSize() const noexcept { return chunkSize.load (std::memory_order_acquire); }

    // A parameter's raw value as the audio thread reads it; 0 for a parameter the tree does not have.
    float getRawValue (ParameterId id) const noexcept
    {
        const auto* value = rawParameterValues[korvel::params::indexOf (id)];
        return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
    }

    // Waveform data for open windows: each window adds itself once and removes itself when it closes.
    void addWaveformViewer() noexcept;
    void removeWaveformViewer() noexcept;
    // Raises the request again after the audio thread saw no viewer, as long as a window is open.
    void renewWaveformRequest() noexcept;
    bool isWaveformRequested() const noexcept { return viewerRequest.load (std::memory_order_acquire); }
    int getWaveformViewerCount() const noexcept { return viewerCount.load (std::memory_order_acquire); }
    WaveformRing& getWaveformRing() noexcept { return waveformRing; }

    // The advanced panel's values and the NEW engine's settings, read by the window and once per chunk by the
    // audio thread.
    float getTuningValue (TuningId id) const noexcept { return advancedTuning.get (id); }
    bool isShellOn() const noexcept { return advancedTuning.isShellOn(); }
    bool isLearnOn() const noexcept { return advancedTuning.isLearnOn(); }
    int getGraphMode() const noexcept { return advancedTuning.getGraphMode(); }
    bool isDebMixOn() const noexcept { return advancedTuning.isDebMixOn(); }
    bool isMixingDebleedEnabled() const noexcept { return mixingDebleedSettings.isEnabled(); }
    bool isSnarePlusEnabled() const noexcept { return mixingDebleedSettings.isSnarePlusEnabled(); }
    float getNewEngineValue (int index) const noexcept { return mixingDebleedSettings.getNewEngineValue (index); }
    // The NEW engine's band split for the mode now selected.
    float getModeCutoffHz() const noexcept;
    // What the "CUT Hz" knob shows: the NEW engine's split while that engine runs, else the old path's cutoff.
    float getEffectiveCutHz() const noexcept;
    const EngineReadouts& getEngineReadouts() const noexcept { return gateCore.readouts(); }

    // The advanced panel's writers, message thread. Each tells the window through notifyStateChanged when
    // something changed; the NEW engine's settings also tell the host, which saves them.
    static bool clampAndStoreTuningValue (std::atomic<float>& target, float value, float lo, float hi) noexcept
    {
        return ::clampAndStoreTuningValue (target, value, lo, hi);
    }
    // Clamped to the value's row.
    bool setTuningValue (TuningId id, float value) noexcept;
    void setShellOn (bool on) noexcept;
    void setLearnOn (bool on) noexcept;
    // 1 or 2; anything else is taken as 2.
    void setGraphMode (int mode) noexcept;
    // Deb MIX / Deb LIV; the window refreshes itself, so nothing is notified.
    void setDebMix (bool on) noexcept { advancedTuning.setDebMix (on); }
    void requestLearnStart() noexcept;
    void requestLearnStop() noexcept;
    void requestLearnClear() noexcept;
    korvel::dsp::LearnStatus getLearnStatus() const noexcept { return gateCore.learner().getStatus(); }
    float getLearnConfidence() const noexcept { return getLearnStatus().confidence; }

    // Refused for an index above 10 or a non-finite value.
    void setNewEngineValue (int index, float value) noexcept;
    void setSnarePlus (bool on) noexcept;
    void setMixingDebleedEnabled (bool on) noexcept;
    // The NEW engine's split for the mode now selected; refused when not finite.
    void setModeCutoffHz (float hz) noexcept;
    // What the "CUT Hz" knob writes: the NEW engine's split while that engine runs, else the old path's cutoff.
    void setEffectiveCutHz (float hz) noexcept;
    // "RESET NEW": engine values 0 to 6, SNARE + and the four cutoffs; the body values stay.
    void resetNewEngineValues() noexcept;
    // "RESET BODY": engine values 7 to 10.
    void resetBodyValues() noexcept;

    juce::AudioProcessorValueTreeState apvts;
    // Guards the A/B slots, their paths, baselines and dirty state, and the host state. Never taken by the
    // audio thread. Taken before the parameter tree's own lock.
    juce::CriticalSection stateLock;

    // The A/B comparison slots. Message thread; each operation takes stateLock itself.
    bool isSlotAActive() const noexcept { return slots.isSlotAActive(); }
    void activateSlotA() { slots.activateSlotA(); }
    void activateSlotB() { slots.activateSlotB(); }
    bool getSlotState (int slot, juce::MemoryBlock& destination) { return slots.getSlotState (slot, destination); }
    bool isValidSlotState (const juce::MemoryBlock& block) { return slots.isValidSlotState (block); }
    bool storeSlotState (int slot, const juce::MemoryBlock& block) { return slots.storeSlotState (slot, block); }
    void setSlotInfo (int slot, const juce::String& presetPath, bool dirty, bool hasBaseline,
                      const std::vector<float>& baseline)
    {
        slots.setSlotInfo (slot, presetPath, dirty, hasBaseline, baseline);
    }
    bool resetSlotToDefault (int slot) { return slots.resetSlotToDefault (slot); }
    bool copySlot (int from, int to) { return slots.copySlot (from, to); }
    juce::String getSlotPresetPath (int slot) const { return slots.getSlotPresetPath (slot); }
    void setSlotPresetPath (int slot, const juce::String& path) { slots.setSlotPresetPath (slot, path); }
    bool isSlotDirty (int slot) const noexcept { return slots.isSlotDirty (slot); }
    bool slotHasBaseline (int slot) const noexcept { return slots.slotHasBaseline (slot); }
    float getSlotBaselineValue (int slot, int index) const noexcept { return slots.getSlotBaselineValue (slot, index); }
    void recomputeSlotDirty (int slot) { slots.recomputeSlotDirty (slot); }
    void captureSlotBaseline (int slot) { slots.captureSlotBaseline (slot); }
    void ensureSlotBaseline (int slot) { slots.ensureSlotBaseline (slot); }
    juce::uint32 suppressDirtyTracking() noexcept { return slots.suppressDirtyTracking(); }
    bool isDirtyTrackingSuppressed() const noexcept { return slots.isDirtyTrackingSuppressed(); }
    korvel::state::ABSlots& getSlots() noexcept { return slots; }

    // The keyboard-shortcuts switch, saved with the instance. Message thread.
    bool areShortcutsEnabled() const noexcept { return slots.uiShortcutsEnabled; }
    void setShortcutsEnabled (bool enabled) noexcept { slots.uiShortcutsEnabled = enabled; }

    korvel::state::PresetLibrary& getPresetLibrary() noexcept { return *presetLibrary; }

    // The NEW engine's per-instance settings, saved with the instance.
    MixingDebleedSettings& getMixingDebleedSettings() noexcept { return mixingDebleedSettings; }

    // The 13 parameters the A/B comparison watches, in bit order; null where the tree has no such parameter.
    std::array<juce::String, korvel::params::watchedParameterCount> watchedParameterIds;
    std::array<juce::RangedAudioParameter*, korvel::params::watchedParameterCount> watchedParameters {};

private:
    // Cuts a host block into chunks and processes them in place; bypassed as well when forceBypass is set.
    void processBlocks (juce::AudioBuffer<float>& buffer, bool forceBypass);
    // The per-chunk core: processes at most getChunkSize() samples in place. Audio thread.
    void processChunk (juce::AudioBuffer<float>& chunk, bool forceBypass);

    static int wantedLatencySamples (double sampleRate, bool mixing) noexcept;
    bool isMixingEngine() const noexcept { return getRawValue (ParameterId::mixing) > 0.5f; }
    int selectedModeIndex() const noexcept;
    // The host parameters of one chunk, each read once.
    korvel::dsp::ChunkControls readChunkControls() const noexcept;
    korvel::dsp::GateCore::Context makeCoreContext (const korvel::dsp::ChunkControls& controls) noexcept;
    // Tells the host that the state it saves has changed, outside its parameters.
    void notifyHostOfSettings() noexcept;

    WaveformRing waveformRing;
    std::atomic<bool> slotUpdatePending { false };
    korvel::rt::MessageThreadPoller messagePoller;
    std::array<std::atomic<float>*, korvel::params::parameterCount> rawParameterValues {};
    std::atomic<bool> changeMessagePending { false };

    AdvancedTuning advancedTuning;
    MixingDebleedSettings mixingDebleedSettings;

    std::atomic<int> lastLatencyRequest { 0 };
    std::atomic<int> pendingLatency { 0 };
    std::atomic<bool> latencyChanged { false };
    std::atomic<int> chunkSize { 0 };
    // The rate the last prepareToPlay was given: the core runs at it, so its lookahead is counted in its samples.
    std::atomic<double> preparedSampleRate { 0.0 };

    std::atomic<bool> viewerRequest { false };
    std::atomic<int> viewerCount { 0 };

    korvel::state::ABSlots slots;
    std::unique_ptr<korvel::state::PresetLibrary> presetLibrary;

    korvel::dsp::LookaheadDelay lookaheadDelay;
    korvel::dsp::GateCore gateCore;
    std::atomic<int> requestedLatency { 0 }; // the lookahead the core asked for last

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MURLAPAudioProcessor)
};

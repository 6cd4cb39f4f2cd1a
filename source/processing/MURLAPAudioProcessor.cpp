/*
 * Connects the host's calls to the objects that process audio, hold the A/B slots and load
 * presets. prepareToPlay must set the chunk size first; until then processBlocks leaves the buffer
 * unchanged. Work meant for the message thread is left in atomic flags, and the poller then runs
 * handleAsyncUpdate, which takes each flag and acts on it. Preparation, slot updates and the
 * host's saves and restores hold stateLock.
 */
#include "processing/MURLAPAudioProcessor.h"

#include "processing/dsp/GateCurves.h"
#include "processing/parameters/ParameterLayout.h"
#include "state/HostState.h"

namespace
{
constexpr int minimumChunkSamples = 32768;
constexpr double lookaheadSeconds = 0.012;
constexpr float shortestTailMs = 5.0f;
} // namespace

MURLAPAudioProcessor::MURLAPAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , apvts (*this, nullptr, "MURLParams", createParameterLayout())
    , messagePoller ([this] { handleAsyncUpdate(); })
    , slots (apvts, stateLock,
             { [this] { notifyStateChanged(); },
               [this]
               {
                   // The flag goes up before the poller is asked, so the tick that answers finds
                   // it set.
                   slotUpdatePending.store (true, std::memory_order_release);
                   messagePoller.request();
               } })
{
    presetLibrary = std::make_unique<korvel::state::PresetLibrary> (apvts, "MURL");

    const juce::File defaultPreset (presetLibrary->resolvePresetFile (korvel::state::defaultPresetPath));
    if (defaultPreset.existsAsFile())
        presetLibrary->loadPresetFile (defaultPreset.getFullPathName());

    // Both slots get the default's path even when its file is absent and the parameters keep their
    // layout defaults.
    slots.setSlotPresetPath (0, korvel::state::defaultPresetPath);
    slots.setSlotPresetPath (1, korvel::state::defaultPresetPath);

    // The pointers are looked up once here, so that getRawValue needs no search by name while
    // audio runs.
    for (std::size_t i = 0; i < korvel::params::parameterCount; ++i)
        rawParameterValues[i] = apvts.getRawParameterValue (korvel::params::parameterIdentifiers[i]);

    // Listening starts only after the default preset has loaded, so that load does not reach
    // parameterChanged.
    for (std::size_t bit = 0; bit < korvel::params::watchedParameterCount; ++bit)
    {
        const auto* id = korvel::params::identifierOf (korvel::params::watchedParameterOrder[bit]);
        watchedParameterIds[bit] = id;
        watchedParameters[bit] = apvts.getParameter (id);
        if (watchedParameters[bit] != nullptr)
            apvts.addParameterListener (id, this);
    }

    // Loading the default preset above must not leave a slot with a baseline or a dirty mark.
    slots.clearTracking();

    // Started last, so that no tick runs handleAsyncUpdate on a half-built object.
    messagePoller.start();
}

MURLAPAudioProcessor::~MURLAPAudioProcessor()
{
    // Stopped first, so that no tick reaches the slots or the host while the object is taken
    // apart.
    messagePoller.stop();
    cancelPendingUpdate();
    changeMessagePending.store (false);

    for (const auto& id : watchedParameterIds)
        if (id.isNotEmpty())
            apvts.removeParameterListener (id, this);

    presetLibrary.reset();
}

juce::AudioProcessorValueTreeState::ParameterLayout MURLAPAudioProcessor::createParameterLayout()
{
    // The namespace is needed: without it the name would find this method, which would then call
    // itself forever.
    return korvel::params::createParameterLayout();
}

// With mixing on, 48000 Hz gives 576 samples and 44100 Hz gives 529.2, rounded to 529; with it off
// there is no lookahead to report.
int MURLAPAudioProcessor::wantedLatencySamples (double sampleRate, bool mixing) noexcept
{
    // std::round takes halves away from zero.
    return mixing ? static_cast<int> (std::round (sampleRate * lookaheadSeconds)) : 0;
}

void MURLAPAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const juce::ScopedLock lock (stateLock);

    slots.seedInactiveSlotOnce();

    // A host maximum of 512 still prepares for 32768 samples, while one of 65536 is taken as it
    // is. Blocks longer than the host announced are therefore cut only beyond this size.
    const auto chunk = juce::jmax (maximumExpectedSamplesPerBlock, minimumChunkSamples);
    chunkSize.store (chunk, std::memory_order_release);
    preparedSampleRate.store (sampleRate, std::memory_order_release);

    lookaheadDelay.prepare (sampleRate, chunk);

    // One reading serves both the latency and the core's context, so the two cannot disagree about
    // the engine if the parameter moves meanwhile.
    const auto controls = readChunkControls();
    const auto wanted = wantedLatencySamples (sampleRate, controls.mixing);
    if (wanted != lastLatencyRequest.load())
        requestLatency (wanted);
    requestedLatency = wanted;

    // Hosts read the latency as soon as prepare returns, and a render may start at once: waiting for the
    // poller's next tick would put the whole track 12 ms late. The poller still carries changes made while
    // playing; it finds this one already reported and leaves it.
    setLatencySamples (wanted);

    gateCore.prepare (sampleRate, chunk, makeCoreContext (controls));
}

void MURLAPAudioProcessor::releaseResources()
{
    cancelPendingUpdate();
    // Drops a change message still waiting. The slot and latency flags stay up, so their work is
    // not lost.
    changeMessagePending.store (false);
}

void MURLAPAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processBlocks (buffer, false);
}

void MURLAPAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processBlocks (buffer, true);
}

juce::AudioProcessorParameter* MURLAPAudioProcessor::getBypassParameter() const
{
    return apvts.getParameter (korvel::params::identifierOf (ParameterId::bypass));
}

void MURLAPAudioProcessor::processBlocks (juce::AudioBuffer<float>& buffer, bool forceBypass)
{
    // Fading signals can end in denormal numbers, which many processors handle slowly; they are
    // flushed to zero until this call returns.
    const juce::ScopedNoDenormals noDenormals;

    const auto chunk = chunkSize.load (std::memory_order_acquire);
    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();
    // The chunk size is 0 before the first prepareToPlay, and a step of 0 would keep the loop
    // below from ever advancing.
    if (chunk < 1 || numSamples < 1 || numChannels < 1)
        return;

    if (numSamples <= chunk)
    {
        processChunk (buffer, forceBypass);
        return;
    }

    // Longer blocks are cut into views of the same channel memory, so the audio is processed in place.
    for (int start = 0; start < numSamples; start += chunk)
    {
        // With a chunk of 32768, a block of 70000 samples becomes views of 32768, 32768 and 4464.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), numChannels, start,
                                       juce::jmin (chunk, numSamples - start));
        processChunk (view, forceBypass);
    }
}

double MURLAPAudioProcessor::getTailLengthSeconds() const
{
    // A tail below 5 ms, or a missing parameter that reads as 0, counts as 5 ms.
    const auto tailMs = juce::jmax (getRawValue (ParameterId::tail), shortestTailMs);
    const auto mode = juce::roundToInt (getRawValue (ParameterId::mode));
    const auto split = korvel::dsp::splitTailTime (tailMs, mode);
    const auto holdMs = juce::jmax (getRawValue (ParameterId::hold), 0.0f);
    // Parts of 20 and 80 ms with a hold of 50 ms add up to 150 ms, returned as 0.15 s.
    return juce::jmax (0.0, static_cast<double> (split.holdPartMs + split.releaseMs + holdMs) * 0.001);
}

int MURLAPAudioProcessor::selectedModeIndex() const noexcept
{
    // Truncated toward zero and held to the four modes: a stray -0.5 is Basic, a stray 3.7 is Toms.
    return juce::jlimit (0, 3, static_cast<int> (getRawValue (ParameterId::mode)));
}

float MURLAPAudioProcessor::getModeCutoffHz() const noexcept
{
    return mixingDebleedSettings.getModeCutoffHz (selectedModeIndex());
}

float MURLAPAudioProcessor::getEffectiveCutHz() const noexcept
{
    return isMixingEngine() && isMixingDebleedEnabled() ? getModeCutoffHz() : getTuningValue (TuningId::cutHz);
}

bool MURLAPAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    const auto channels = output.size();
    // Input and output must match because the audio is processed in place: mono to stereo is
    // refused, and so is a disabled output, which has no channels.
    return (channels == 1 || channels == 2) && layouts.getMainInputChannelSet() == output;
}

void MURLAPAudioProcessor::requestLatency (int samples) noexcept
{
    if (samples == lastLatencyRequest.load (std::memory_order_acquire))
        return;

    // The value is stored before the flag. handleAsyncUpdate takes the flag first and reads the
    // value afterwards, so a raised flag never comes with an older latency.
    lastLatencyRequest.store (samples, std::memory_order_release);
    pendingLatency.store (samples, std::memory_order_release);
    latencyChanged.store (true, std::memory_order_release);
    messagePoller.request();
}

void MURLAPAudioProcessor::notifyStateChanged() noexcept
{
    // Only the call that turns the flag from false to true asks the poller, so a burst of changes
    // becomes one message.
    if (!changeMessagePending.exchange (true, std::memory_order_acq_rel))
        messagePoller.request();
}

void MURLAPAudioProcessor::parameterChanged (const juce::String& parameterId, float)
{
    // JUCE calls this on the thread that changed the parameter, which can be the audio thread
    // during automation, so nothing here may block.
    slots.parameterChanged (parameterId);
}

void MURLAPAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    // Held for the whole write, so that no slot operation can switch or replace a slot halfway
    // through a save.
    const juce::ScopedLock lock (stateLock);
    korvel::state::writeHostState ({ slots, apvts, mixingDebleedSettings }, destination);
}

void MURLAPAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::ScopedLock lock (stateLock);

    // Null or empty data leaves the current state alone. The sign is tested before the cast, which
    // would turn a negative size into a huge one.
    if (data != nullptr && sizeInBytes > 0)
        korvel::state::readHostState ({ slots, apvts, mixingDebleedSettings }, data, (size_t) sizeInBytes);
}

void MURLAPAudioProcessor::handleAsyncUpdate()
{
    // The flag is cleared before the work, so a change that arrives during the comparison raises
    // it again for a later tick.
    if (slotUpdatePending.exchange (false, std::memory_order_acq_rel))
    {
        const juce::ScopedLock lock (stateLock);
        // The active slot is asked for under the lock, so it cannot be switched before its dirty
        // mark is worked out.
        slots.recomputeSlotDirty (slots.activeSlot());
    }

    const auto latencyWasChanged = latencyChanged.exchange (false, std::memory_order_acq_rel);
    const auto changeWasPending = changeMessagePending.exchange (false, std::memory_order_acq_rel);

    if (latencyWasChanged)
    {
        const auto latency = pendingLatency.load (std::memory_order_acquire);
        // prepareToPlay may already have reported this value, and the host need not be told twice.
        if (latency != getLatencySamples())
            setLatencySamples (latency);
    }

    if (changeWasPending)
        sendChangeMessage();
}

void MURLAPAudioProcessor::addWaveformViewer() noexcept
{
    // The audio thread writes the ring only once a viewer asks, so its pages can be made resident here first.
    waveformRing.makeResident();
    viewerCount.fetch_add (1, std::memory_order_acq_rel);
    // Raised after the count, so a thread that sees the request also sees the viewer behind it.
    viewerRequest.store (true, std::memory_order_release);
}

void MURLAPAudioProcessor::removeWaveformViewer() noexcept
{
    // More closes than opens must not leave the count negative or the audio thread capturing for nobody.
    if (viewerCount.fetch_sub (1, std::memory_order_acq_rel) <= 1)
    {
        // fetch_sub returns the count before the change: 2 means a window remains and capture goes
        // on, while 1 or 0 leads here, where the store turns a -1 back into 0.
        viewerCount.store (0, std::memory_order_release);
        viewerRequest.store (false, std::memory_order_release);
    }
}

void MURLAPAudioProcessor::renewWaveformRequest() noexcept
{
    // A renewal that comes after the last window has closed finds a count of 0 and leaves the
    // request down.
    if (viewerCount.load (std::memory_order_acquire) > 0)
        viewerRequest.store (true, std::memory_order_release);
}

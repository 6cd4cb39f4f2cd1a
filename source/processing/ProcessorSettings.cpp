/*
 * Changes the settings that are not read as parameters in the chunk path, and announces the
 * changes. Tuning values, shell, learn and graph mode live in one object, the mixing de-bleed
 * values in another, and learn commands go to the core's learner as requests. Accepted edits to
 * mixing de-bleed values also tell the host that its saved state is out of date, before the
 * plug-in's own state notice.
 */
#include "processing/MURLAPAudioProcessor.h"

namespace
{
// Splits the engine values between the two resets: indices below it belong to
// resetNewEngineValues, the rest to resetBodyValues. The body values must therefore stay last in
// the enum.
constexpr int firstBodyValue = static_cast<int> (EngineValue::bodyAmount);
} // namespace

void MURLAPAudioProcessor::notifyHostOfSettings() noexcept
{
    updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
}

bool MURLAPAudioProcessor::setTuningValue (TuningId id, float value) noexcept
{
    if (!advancedTuning.set (id, value))
        return false;
    notifyStateChanged();
    return true;
}

void MURLAPAudioProcessor::setShellOn (bool on) noexcept
{
    if (advancedTuning.setShellOn (on))
        notifyStateChanged();
}

void MURLAPAudioProcessor::setLearnOn (bool on) noexcept
{
    if (advancedTuning.setLearnOn (on))
        notifyStateChanged();
}

void MURLAPAudioProcessor::setGraphMode (int mode) noexcept
{
    if (advancedTuning.setGraphMode (mode))
        notifyStateChanged();
}

void MURLAPAudioProcessor::requestLearnStart() noexcept
{
    gateCore.learner().request (korvel::dsp::LearnCommand::start);
    notifyStateChanged();
}

void MURLAPAudioProcessor::requestLearnStop() noexcept
{
    gateCore.learner().request (korvel::dsp::LearnCommand::stop);
    notifyStateChanged();
}

void MURLAPAudioProcessor::requestLearnClear() noexcept
{
    gateCore.learner().request (korvel::dsp::LearnCommand::clear);
    notifyStateChanged();
}

void MURLAPAudioProcessor::setNewEngineValue (int index, float value) noexcept
{
    // A refused value leaves without either notice.
    if (!mixingDebleedSettings.setNewEngineValue (index, value))
        return;
    notifyHostOfSettings();
    notifyStateChanged();
}

void MURLAPAudioProcessor::setSnarePlus (bool on) noexcept
{
    mixingDebleedSettings.setSnarePlus (on);
    notifyHostOfSettings();
    notifyStateChanged();
}

void MURLAPAudioProcessor::setMixingDebleedEnabled (bool on) noexcept
{
    mixingDebleedSettings.setEnabled (on);
    notifyHostOfSettings();
    notifyStateChanged();
}

void MURLAPAudioProcessor::setModeCutoffHz (float hz) noexcept
{
    if (!mixingDebleedSettings.setModeCutoffHz (selectedModeIndex(), hz))
        return;
    notifyHostOfSettings();
    notifyStateChanged();
}

void MURLAPAudioProcessor::setEffectiveCutHz (float hz) noexcept
{
    // The same control edits the selected mode's cutoff or the general cut, so this test must
    // match the cutoff that is in use.
    if (isMixingEngine() && isMixingDebleedEnabled())
        setModeCutoffHz (hz);
    else
        setTuningValue (TuningId::cutHz, hz);
}

void MURLAPAudioProcessor::resetNewEngineValues() noexcept
{
    // Each accepted value sends its own notices, so one reset can reach the host several times.
    for (int index = 0; index < firstBodyValue; ++index)
        setNewEngineValue (index, newEngineDefaults[(size_t) index]);
    setSnarePlus (true);
    // The cutoffs are reset without telling the host.
    mixingDebleedSettings.resetModeCutoffs();
    // The notice sent by setSnarePlus came before the cutoffs changed, so they need this one.
    notifyStateChanged();
}

void MURLAPAudioProcessor::resetBodyValues() noexcept
{
    for (int index = firstBodyValue; index < (int) engineValueCount; ++index)
        setNewEngineValue (index, newEngineDefaults[(size_t) index]);
}

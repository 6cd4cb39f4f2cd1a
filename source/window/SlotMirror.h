#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

class MURLAPAudioProcessor;

// The window's own copy of both A/B slots: preset path, dirty mark, has-baseline flag and the 13 baseline
// values. The window shows the preset display from this copy and keeps it in step with the processor's
// change messages and its own slot actions. parameterChanged may run on any thread (the host's automation or
// the audio thread); it only exchanges bytes. Everything else runs on the message thread.
class SlotMirror
{
public:
    static constexpr int slotCount = 2;
    static constexpr int listenedCount = 13;
    inline static const juce::String defaultPath { "Factory/Default" };

    explicit SlotMirror (MURLAPAudioProcessor& processorToMirror);

    // The 13 parameters whose changes can change a slot's dirty mark, in the processor's bit order.
    static const std::array<juce::String, listenedCount>& listenedParameterIds();
    static int listenedParameterIndex (const juce::String& parameterId); // -1 when not listened to

    int activeSlot() const;

    juce::String presetPath (int slot) const { return slotPresetPaths[index (slot)]; }
    void setPresetPath (int slot, const juce::String& path) { slotPresetPaths[index (slot)] = path; }
    bool isDirty (int slot) const { return slotDirtyCopy[index (slot)].load (std::memory_order_relaxed); }
    bool hasBaseline (int slot) const { return slotHasBaselineCopy[index (slot)].load (std::memory_order_relaxed); }
    float baseline (int slot, int i) const;

    // Any thread. Mirrors the active slot's dirty mark after a change of a listened parameter, unless the
    // window itself started a burst of changes within the last 60 ms. True when the mirrored mark changed.
    bool parameterChanged (const juce::String& parameterId);

    // Opens the 60 ms window in which parameter changes (an A/B switch, a preset load) do not mirror marks.
    void markLocalChange();

    // Copies a slot's baseline, dirty mark and has-baseline flag from the processor.
    void copyMarksFromProcessor (int slot);

    // Copies only a slot's dirty mark from the processor.
    void copyDirtyFromProcessor (int slot);

    // Copies a slot's preset path from the processor; an empty path keeps the window's copy, or the default.
    void copyPathFromProcessor (int slot);

    // A slot seen for the first time gets a baseline taken from the live parameters.
    void syncSlotFromProcessor (int slot);

    // The preset display's text for the active slot.
    juce::String displayText() const;

private:
    static size_t index (int slot) { return slot <= 0 ? 0u : 1u; }

    MURLAPAudioProcessor& processor;
    std::array<juce::String, slotCount> slotPresetPaths { defaultPath, defaultPath };
    std::array<std::atomic<bool>, slotCount> slotDirtyCopy {};
    std::array<std::array<std::atomic<float>, listenedCount>, slotCount> slotBaselineCopy {};
    std::array<std::atomic<bool>, slotCount> slotHasBaselineCopy {};
    std::atomic<juce::uint32> localChangeUntil { 0 };
};

#pragma once

#include "processing/parameters/AdvancedTuning.h"
#include "processing/parameters/MixingDebleedSettings.h"
#include "toolkit/controls/BarButton.h"
#include "toolkit/controls/InfoPanel.h"
#include "toolkit/controls/InteractiveSlider.h"
#include "toolkit/controls/LearnProgressBar.h"

#include <array>
#include <functional>
#include <memory>

class MURLAPAudioProcessor;

// The advanced panel: nine pages of the processor's tuning values (pages 0 to 6), the learn controls (page 3)
// and the NEW de-bleed engine's settings (pages 7 and 8). Its 47 tuning knobs and 11 engine knobs are built
// from the rows of the tuning and engine tables, which also give the processor its defaults and clamp ranges.
// None of these values is a host parameter: the knobs write the processor directly, and the panel re-reads
// the processor whenever it announces a change. Message thread only.
class AdvancedPanel
{
public:
    static constexpr int pageCount = 9;

    explicit AdvancedPanel (MURLAPAudioProcessor& processor);
    ~AdvancedPanel();

    // Builds every control into the (still hidden) panel; the listener hears every bar button.
    void build (juce::Button::Listener& listener);
    void place();
    void detach (juce::Button::Listener& listener);

    // Runs the action of one of the panel's buttons; false when the button is not the panel's.
    bool buttonClicked (juce::Button& button);

    void setAdvancedPage (int page);
    void updateAdvancedPage();
    void refreshAdvancedPanel();

    // The 1-second refresh of the NEW engine's readout while page 7 shows it.
    void refreshNewReadout();

    // The learn confidence as its status label reads: a whole percentage, halves rounded away from zero.
    static juce::String confidenceText (float percent);

    std::function<void()> onRefreshed; // the window restacks its panels after every refresh

    InfoPanel advancedPanel;

    InteractiveSlider& tuningKnob (TuningId id) { return *advancedKnobs[static_cast<size_t> (id)]; }
    juce::Label& tuningCaption (TuningId id) { return *advancedKnobLabels[static_cast<size_t> (id)]; }

    std::array<std::unique_ptr<InteractiveSlider>, tuningCount> advancedKnobs;
    std::array<std::unique_ptr<juce::Label>, tuningCount> advancedKnobLabels;
    std::array<std::unique_ptr<InteractiveSlider>, engineValueCount> newEngineKnobs;
    std::array<std::unique_ptr<juce::Label>, engineValueCount> newEngineLabels;
    std::array<juce::Label, 4> learnStatusLabels;
    std::array<std::unique_ptr<BarButton>, pageCount> pageButtons;
    BarButton resetBodyButton, newEngineButton, snarePlusButton, resetNewButton;
    BarButton startButton, clearButton, learnButton, graphButton, debMixButton, shellButton;
    juce::Label bodyNoteLabel, newReadoutLabel, newNoteLabel;
    LearnProgressBar learnProgressBar;

private:
    void storeTuning (TuningId id, float value);
    void storeCutHz (float value);
    bool isMixingOn() const;
    juce::String newReadoutText() const;
    void refreshLearnStatus();
    std::vector<BarButton*> panelButtons();

    MURLAPAudioProcessor& processor;
    int advancedPage = 0;
};

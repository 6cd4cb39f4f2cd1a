/*
 * Fills a paged panel with tuning knobs, engine value knobs and buttons, and carries their values
 * to and from the processor. build() has to run first to set the controls up and attach their
 * actions; place() gives them bounds, and updateAdvancedPage() shows those of the current page. A
 * knob writes through its onValueChange, a button through buttonClicked(), which then reads
 * everything back with refreshAdvancedPanel(). That refresh sets controls without notification, so
 * it never writes back to the processor. detach() cuts the callbacks and the listener again.
 */
#include "window/AdvancedPanel.h"

#include "processing/MURLAPAudioProcessor.h"
#include "processing/dsp/Rounding.h"
#include "toolkit/look/EmbeddedFonts.h"
#include "window/ControlRecipes.h"
#include "window/EditorLayout.h"

#include <cmath>

namespace
{
namespace A = EditorLayout::advanced;

constexpr float buttonFontHeight = 14.0f;
constexpr float smallButtonFontHeight = 13.0f;
constexpr float fineEngineValueFontHeight = 12.0f;
// Sets the scale of the progress bar and the HITS text. The step to PROFILE COMPLETE in
// refreshLearnStatus() has its own literal 10, so the two have to be changed together.
constexpr int learnHitsForFullProfile = 10;
constexpr int firstBandPage = 4;
constexpr int newEnginePage = 7;
constexpr int bodyPage = 8;
constexpr int firstBodyValue = 7; // BODY %, BODY Hz, BODY HOLD and BODY RELEASE live on page 8

const char* const cutHzTooltip
    = "NEW: actual cutoff in Hz, independent of Debleed. OLD / LIVE retain their original relative cutoff control.";
const char* const snarePlusTooltip
    = "Apply the new transient detector to SNARE. OFF preserves the previous SNARE sound. Saved with this instance.";
const char* const bodyNote = "NEW / MIXING only - BODY 0% is neutral.\n"
                             "Recovery follows accepted hits and never boosts a band above unity.\n"
                             "BODY Hz is limited to CutHz. Saved per instance, outside presets / A-B.";
const char* const newNote = "NEW: improved attack timing in BASIC / KICK / TOMS.\n"
                            "SNARE + OFF preserves the previous SNARE engine.\n"
                            "PROTECT: HF window / gate pre-opening stays 3 ms.";

// Where the tuning knobs of pages 0 to 2 sit in the page grid. GRAPH SPD and INFLUENCE have places of their own,
// and the band knobs of pages 4 to 6 fill their page in table order.
struct GridCell
{
    TuningId id;
    int column, row;
};
// A cell may occur several times, such as 0, 0 for shellDb, relMs and retRej: the knobs get the
// same bounds, and page visibility keeps them apart. Two knobs of one page must therefore not
// share a cell.
constexpr GridCell gridCells[] = {
    { TuningId::shellDb, 0, 0 }, { TuningId::relMs, 0, 0 },    { TuningId::relShape, 1, 0 },
    { TuningId::cutHz, 2, 0 },   { TuningId::debRel, 3, 0 },   { TuningId::retrig, 4, 0 },
    { TuningId::cymBias, 0, 1 }, { TuningId::hfExp, 1, 1 },    { TuningId::wThick, 2, 1 },
    { TuningId::wRound, 3, 1 },  { TuningId::strTrim, 4, 1 },  { TuningId::retRej, 0, 0 },
    { TuningId::scBias, 1, 0 },  { TuningId::snrBody, 2, 0 },  { TuningId::snrCrk, 3, 0 },
    { TuningId::subVeto, 0, 1 }, { TuningId::onsetReq, 1, 1 }, { TuningId::evtConf, 2, 1 },
    { TuningId::decayWt, 3, 1 },
};

// A step of a whole unit reads as an integer; finer steps show two decimals.
bool readsAsInteger (float step) { return step >= 1.0f; }

// Passes the length along because a string_view need not end in a null character.
juce::String text (std::string_view s) { return juce::String (s.data(), s.size()); }

// Engine values 0 to 6 go to page 7 and those from 7 on to page 8, so the order of engineValueRows
// decides where a knob appears.
int pageOfEngineValue (size_t index) { return index < firstBodyValue ? newEnginePage : bodyPage; }

// The band knob's place on its page: its position among the rows of that page.
int indexOnPage (TuningId id)
{
    // Counts the rows of the same page that come before this one: the third row of page 5 gets 2,
    // whatever rows of other pages stand between them.
    const auto page = tuningRow (id).page;
    auto index = 0;
    for (const auto& row : tuningRows)
    {
        if (row.id == id)
            return index;
        if (row.page == page)
            ++index;
    }
    return index;
}

void setTextIfChanged (juce::Button& button, const juce::String& newText)
{
    if (button.getButtonText() != newText)
        button.setButtonText (newText);
}
} // namespace

AdvancedPanel::AdvancedPanel (MURLAPAudioProcessor& processorToTune)
    : resetBodyButton ("RESET BODY", EmbeddedFonts::mediumFontNoFallback (buttonFontHeight))
    , newEngineButton ("NEW", EmbeddedFonts::mediumFontNoFallback (buttonFontHeight))
    , snarePlusButton ("SNARE +", EmbeddedFonts::mediumFontNoFallback (buttonFontHeight))
    , resetNewButton ("RESET NEW", EmbeddedFonts::mediumFontNoFallback (buttonFontHeight))
    , startButton ("START", EmbeddedFonts::mediumFontNoFallback (buttonFontHeight))
    , clearButton ("CLEAR", EmbeddedFonts::mediumFontNoFallback (buttonFontHeight))
    , learnButton ("LEARN: OFF", EmbeddedFonts::mediumFontNoFallback (buttonFontHeight))
    , graphButton ("GRAPH: A", EmbeddedFonts::mediumFontNoFallback (smallButtonFontHeight))
    , debMixButton ("Deb MIX", EmbeddedFonts::mediumFontNoFallback (smallButtonFontHeight))
    , shellButton ("SHELL: OFF", EmbeddedFonts::mediumFontNoFallback (buttonFontHeight))
    , processor (processorToTune)
{
    // The controls are held by pointer and created once here, so the references that build()
    // captures in its callbacks stay valid as long as the panel lives.
    for (size_t i = 0; i < tuningCount; ++i)
    {
        advancedKnobs[i] = std::make_unique<InteractiveSlider>();
        advancedKnobLabels[i] = std::make_unique<juce::Label>();
    }
    for (size_t i = 0; i < engineValueCount; ++i)
    {
        newEngineKnobs[i] = std::make_unique<InteractiveSlider>();
        newEngineLabels[i] = std::make_unique<juce::Label>();
    }
    // The number in the caption is the index, which is also the page that buttonClicked() opens
    // for this button.
    for (size_t k = 0; k < pageButtons.size(); ++k)
        pageButtons[k] = std::make_unique<BarButton> ("P" + juce::String (k),
                                                      EmbeddedFonts::mediumFontNoFallback (buttonFontHeight));
}

AdvancedPanel::~AdvancedPanel() = default;

// The panel keeps ownership; these are plain pointers for loops. detach() removes the listener
// from just the buttons listed here, so a new button has to be added or it would keep its
// listener.
std::vector<BarButton*> AdvancedPanel::panelButtons()
{
    std::vector<BarButton*> buttons;
    for (auto& p : pageButtons)
        buttons.push_back (p.get());
    for (auto* b : { &resetBodyButton, &newEngineButton, &resetNewButton, &snarePlusButton, &startButton, &clearButton,
                     &learnButton, &graphButton, &debMixButton, &shellButton })
        buttons.push_back (b);
    return buttons;
}

void AdvancedPanel::build (juce::Button::Listener& listener)
{
    using namespace ControlRecipes;

    for (const auto& row : tuningRows)
    {
        // The cutoff is read through its own getter, because the value in effect depends on which
        // engine runs. refreshAdvancedPanel() makes the same exception and storeCutHz() writes by
        // the matching route; the three have to stay in step.
        const auto value
            = row.id == TuningId::cutHz ? processor.getEffectiveCutHz() : processor.getTuningValue (row.id);
        setUpAdvancedKnob (tuningKnob (row.id), advancedPanel,
                           { row.minimum, row.maximum, row.step, value, text (row.unit), readsAsInteger (row.step),
                             row.showsSecondsFrom1000Ms });
    }
    for (const auto& row : tuningRows)
        setUpKnobLabel (tuningCaption (row.id), advancedPanel, text (row.caption));

    // Starting texts, which stand until the first refreshLearnStatus() replaces them with the
    // processor's status.
    const char* const statusTexts[] = { "LEARN IDLE", "MODE: NONE", "HITS: 0", "CONF: 0%" };
    for (size_t i = 0; i < learnStatusLabels.size(); ++i)
        setUpInfoLabel (learnStatusLabels[i], advancedPanel, statusTexts[i], juce::Justification::centredLeft);

    for (auto& p : pageButtons)
        setUpAdvancedButton (*p, advancedPanel, listener, false);
    for (auto* b : { &resetBodyButton, &newEngineButton, &resetNewButton, &snarePlusButton })
        setUpAdvancedButton (*b, advancedPanel, listener, false);
    snarePlusButton.setTooltip (snarePlusTooltip);

    for (size_t i = 0; i < engineValueCount; ++i)
    {
        const auto& row = engineValueRows[i];
        auto& knob = *newEngineKnobs[i];
        // A step below 1 shows decimals and so a longer number, which is why such knobs get the
        // smaller value font below.
        const auto integer = readsAsInteger (row.step);
        setUpAdvancedKnob (knob, advancedPanel,
                           { row.minimum, row.maximum, row.step, processor.getNewEngineValue (static_cast<int> (i)),
                             text (row.unit), integer, false });
        if (!integer)
            knob.setValueFontHeight (fineEngineValueFontHeight);
        setUpKnobLabel (*newEngineLabels[i], advancedPanel, text (row.caption));
        knob.setTooltip (text (row.description));
        // Attached after the knob has received its starting value, so setting it up stores
        // nothing. knob is itself a reference, so the callback holds on to the slider and not to a
        // variable of this loop; the index is copied.
        knob.onValueChange = [this, i, &knob]
        { processor.setNewEngineValue (static_cast<int> (i), static_cast<float> (knob.getValue())); };
    }

    setUpInfoLabel (bodyNoteLabel, advancedPanel, bodyNote, juce::Justification::centred);
    tuningKnob (TuningId::cutHz).setTooltip (cutHzTooltip);
    setUpInfoLabel (newReadoutLabel, advancedPanel, {}, juce::Justification::centred);
    setUpInfoLabel (newNoteLabel, advancedPanel, newNote, juce::Justification::centred);

    setUpAdvancedButton (startButton, advancedPanel, listener, false);
    // START reacts when the mouse goes down, not when it is released, so a learning run is
    // requested without that delay.
    startButton.setTriggeredOnMouseDown (true);
    setUpAdvancedButton (clearButton, advancedPanel, listener, false);
    // The last argument is true for this button and shellButton, the two whose own toggle state
    // buttonClicked() passes on to the processor.
    setUpAdvancedButton (learnButton, advancedPanel, listener, true);
    setUpAdvancedButton (graphButton, advancedPanel, listener, false);
    setUpAdvancedButton (debMixButton, advancedPanel, listener, false);
    setUpAdvancedButton (shellButton, advancedPanel, listener, true);

    advancedPanel.addAndMakeVisible (learnProgressBar);

    // The actions go on after the values, so that building the panel writes nothing to the processor.
    for (const auto& row : tuningRows)
    {
        auto& knob = tuningKnob (row.id);
        if (row.id == TuningId::cutHz)
            knob.onValueChange = [this, &knob] { storeCutHz (static_cast<float> (knob.getValue())); };
        else
            knob.onValueChange = [this, id = row.id, &knob] { storeTuning (id, static_cast<float> (knob.getValue())); };
    }

    for (auto* b : panelButtons())
        applyToggleColours (*b, false);

    // Set without notification, as a notified change would count as a click and send the state
    // straight back to the processor.
    learnButton.setToggleState (processor.isLearnOn(), juce::dontSendNotification);
    learnButton.setButtonText (processor.isLearnOn() ? "LEARN: ON" : "LEARN: OFF");
    shellButton.setToggleState (processor.isShellOn(), juce::dontSendNotification);
    shellButton.setButtonText (processor.isShellOn() ? "SHELL: ON" : "SHELL: OFF");
}

// Sets bounds for the controls of all pages at once, so changing the page later needs no new
// layout.
void AdvancedPanel::place()
{
    for (size_t k = 0; k < pageButtons.size(); ++k)
        pageButtons[k]->setBounds (A::pageButton (static_cast<int> (k)).toRectangle());

    resetBodyButton.setBounds (A::resetBodyButton.toRectangle());
    bodyNoteLabel.setBounds (A::bodyNote.toRectangle());
    newEngineButton.setBounds (A::newEngineButton.toRectangle());
    snarePlusButton.setBounds (A::snarePlusButton.toRectangle());
    resetNewButton.setBounds (A::resetNewButton.toRectangle());
    for (size_t i = 0; i < engineValueCount; ++i)
    {
        newEngineKnobs[i]->setBounds (A::engineKnob (static_cast<int> (i)).toRectangle());
        newEngineLabels[i]->setBounds (A::engineCaption (static_cast<int> (i)).toRectangle());
    }
    newReadoutLabel.setBounds (A::newReadout.toRectangle());
    newNoteLabel.setBounds (A::newNote.toRectangle());

    // Places a knob and hangs its caption below it, so moving the knob's box moves both.
    const auto placeWithCaption = [this] (TuningId id, EditorLayout::Box knob)
    {
        tuningKnob (id).setBounds (knob.toRectangle());
        tuningCaption (id).setBounds (A::captionBelow (knob).toRectangle());
    };
    for (const auto& cell : gridCells)
        placeWithCaption (cell.id, A::gridKnobAt (cell.column, cell.row));
    shellButton.setBounds (A::shellButton.toRectangle());

    // These positions are chained: the graph button hangs under the caption of cell 4, 1, the one
    // strTrim uses, and the graphSpd knob under the graph button. Moving that cell moves both of
    // them.
    const auto graph = A::graphButtonUnder (A::captionBelow (A::gridKnobAt (4, 1)));
    graphButton.setBounds (graph.toRectangle());
    debMixButton.setBounds (A::graphButtonUnder (A::captionBelow (A::gridKnobAt (1, 1))).toRectangle());
    placeWithCaption (TuningId::graphSpd, A::graphSpeedKnobUnder (graph));

    startButton.setBounds (A::startButton.toRectangle());
    clearButton.setBounds (A::clearButton.toRectangle());
    learnButton.setBounds (A::learnButton.toRectangle());
    placeWithCaption (TuningId::influence, A::influenceKnob);
    for (size_t i = 0; i < learnStatusLabels.size(); ++i)
        learnStatusLabels[i].setBounds (A::statusLabel (static_cast<int> (i)).toRectangle());
    learnProgressBar.setBounds (A::progressBar.toRectangle());

    // Band knobs take their place from the table order, so reordering tuningRows moves them. Rows
    // on lower pages get their bounds from gridCells or from a placeWithCaption() call above; a
    // new row there needs one of the two.
    for (const auto& row : tuningRows)
        if (row.page >= firstBandPage)
        {
            const auto i = indexOnPage (row.id);
            tuningKnob (row.id).setBounds (A::bandKnob (i).toRectangle());
            tuningCaption (row.id).setBounds (A::bandCaption (i).toRectangle());
        }
}

// Call this while the listener still exists. The callbacks are cleared before the inline editors
// are dismissed, so a value that changes as an editor closes no longer reaches the processor.
void AdvancedPanel::detach (juce::Button::Listener& listener)
{
    for (auto& k : advancedKnobs)
        k->onValueChange = nullptr;
    for (auto* b : panelButtons())
        b->removeListener (&listener);
    for (auto& k : newEngineKnobs)
    {
        k->onValueChange = nullptr;
        k->dismissInlineEditor();
        k->resetValueFade();
    }
    for (auto& k : advancedKnobs)
        k->dismissInlineEditor();
}

// Pages outside the range go to the nearest end, so -1 opens page 0. Values are not read here: the
// hidden knobs are already current from the last refresh.
void AdvancedPanel::setAdvancedPage (int page)
{
    advancedPage = juce::jlimit (0, pageCount - 1, page);
    updateAdvancedPage();
}

// Sets visibility and button colours for the current page. It runs on a page change and near the
// end of each refresh, so it must not depend on which of the two called it.
void AdvancedPanel::updateAdvancedPage()
{
    const auto p = advancedPage;
    const auto show = [p] (juce::Component& c, int page) { c.setVisible (p == page); };

    for (const auto& row : tuningRows)
    {
        show (tuningKnob (row.id), row.page);
        show (tuningCaption (row.id), row.page);
    }
    for (size_t i = 0; i < engineValueCount; ++i)
    {
        show (*newEngineKnobs[i], pageOfEngineValue (i));
        show (*newEngineLabels[i], pageOfEngineValue (i));
    }
    // Controls without a table row have their page written here as a number: 0 for the shell
    // button, 1 for the graph and debleed buttons, 3 for learning.
    show (shellButton, 0);
    show (graphButton, 1);
    show (debMixButton, 1);
    for (auto* c :
         std::initializer_list<juce::Component*> { &startButton, &clearButton, &learnButton, &learnProgressBar })
        show (*c, 3);
    for (auto& l : learnStatusLabels)
        show (l, 3);
    for (auto* c : std::initializer_list<juce::Component*> { &newEngineButton, &snarePlusButton, &resetNewButton,
                                                             &newReadoutLabel, &newNoteLabel })
        show (*c, newEnginePage);
    show (resetBodyButton, bodyPage);
    show (bodyNoteLabel, bodyPage);

    using ControlRecipes::applyToggleColours;
    for (size_t k = 0; k < pageButtons.size(); ++k)
        applyToggleColours (*pageButtons[k], static_cast<int> (k) == p);
    // These two are coloured from the processor, but learnButton and shellButton from their own
    // toggle state. A refresh therefore has to set those states before it calls this method.
    applyToggleColours (newEngineButton, processor.isMixingDebleedEnabled());
    applyToggleColours (snarePlusButton, processor.isSnarePlusEnabled());
    applyToggleColours (learnButton, learnButton.getToggleState());
    // Follows the reported status, so the colour may lag behind a click until the request has been
    // taken up.
    applyToggleColours (startButton, processor.getLearnStatus().learning);
    applyToggleColours (shellButton, shellButton.getToggleState());
    for (auto* b : { &resetBodyButton, &resetNewButton, &clearButton, &graphButton })
        applyToggleColours (*b, false);
}

// The switch is read as a raw float, so anything above 0.5 counts as on and exactly 0.5 as off.
bool AdvancedPanel::isMixingOn() const { return processor.getRawValue (korvel::params::ParameterId::mixing) > 0.5f; }

// Gives a text such as "NEW - HF: 3.3 dB / Late: 4". The two readouts are loaded one after the
// other, so they may stem from slightly different moments.
juce::String AdvancedPanel::newReadoutText() const
{
    const auto& readouts = processor.getEngineReadouts();
    return "NEW - HF: " + juce::String (readouts.hfReductionReadoutDb.load(), 1)
           + " dB / Late: " + juce::String (static_cast<juce::int64> (readouts.lateOnsetReadout.load()));
}

// Copies the processor's state into the controls of all pages, not just the visible one, because
// setAdvancedPage() relies on hidden knobs being up to date. Page colours and the callback come
// last, once texts and toggle states are settled.
void AdvancedPanel::refreshAdvancedPanel()
{
    const auto mixingOn = isMixingOn();
    const auto newOn = processor.isMixingDebleedEnabled();

    newEngineButton.setButtonText (newOn ? "NEW" : "OLD");
    // The choice between NEW and OLD counts only while mixing is on. SNARE + and the engine knobs
    // need both mixing and the new engine, so they go inactive if either is off.
    newEngineButton.setEnabled (mixingOn);
    snarePlusButton.setEnabled (mixingOn && newOn);

    for (size_t i = 0; i < engineValueCount; ++i)
    {
        auto& knob = *newEngineKnobs[i];
        // A knob held by the mouse keeps its position, as otherwise a refresh during a drag could
        // pull it back to the stored value.
        if (!knob.isMouseButtonDown())
            knob.setValue (processor.getNewEngineValue (static_cast<int> (i)), juce::dontSendNotification);
        knob.setEnabled (mixingOn && newOn);
    }

    // Mixing is tested first: with it off the text says LIVE, whichever engine is selected. OLD
    // and the live figures apply only with mixing on.
    if (!mixingOn)
        newReadoutLabel.setText ("LIVE - original algorithm", juce::dontSendNotification);
    else if (!newOn)
        newReadoutLabel.setText ("OLD - original algorithm", juce::dontSendNotification);
    else
        newReadoutLabel.setText (newReadoutText(), juce::dontSendNotification);

    for (const auto& row : tuningRows)
        tuningKnob (row.id).setValue (row.id == TuningId::cutHz ? processor.getEffectiveCutHz()
                                                                : processor.getTuningValue (row.id),
                                      juce::dontSendNotification);

    // Has to come before updateAdvancedPage(), which takes the button's colour from this state.
    learnButton.setToggleState (processor.isLearnOn(), juce::dontSendNotification);
    setTextIfChanged (learnButton, processor.isLearnOn() ? "LEARN: ON" : "LEARN: OFF");
    shellButton.setToggleState (processor.isShellOn(), juce::dontSendNotification);
    setTextIfChanged (shellButton, processor.isShellOn() ? "SHELL: ON" : "SHELL: OFF");

    refreshLearnStatus();

    // Modes 0, 1 and 2 read A, B and C, and values outside are held to the nearest of them. A
    // click goes from C to B and from A or B to C, so the button does not lead back to A.
    const auto graphLetter = static_cast<char> ('A' + juce::jlimit (0, 2, processor.getGraphMode()));
    setTextIfChanged (graphButton, juce::String ("GRAPH: ") + graphLetter);
    setTextIfChanged (debMixButton, processor.isDebMixOn() ? "Deb LIV" : "Deb MIX");

    // Shows the current page again, now with the fresh toggle states; the callback after it thus
    // finds the panel fully updated.
    updateAdvancedPage();
    if (onRefreshed)
        onRefreshed();
}

// Works from a single status fetched at the start, so the labels, the bar and the button text
// agree with each other.
void AdvancedPanel::refreshLearnStatus()
{
    const auto status = processor.getLearnStatus();

    juce::String first;
    // A run in progress comes before a stored profile. Otherwise fewer than 3 hits read as weak, 3
    // to 5 as ready, 6 to 9 as strong and 10 or more as complete.
    if (status.learning)
        first = "LEARNING " + juce::String (status.elapsed, 1) + "s";
    else if (status.hasProfile)
        first = status.hits < 3    ? "PROFILE WEAK"
                : status.hits < 6  ? "PROFILE READY"
                : status.hits < 10 ? "PROFILE STRONG"
                                   : "PROFILE COMPLETE";
    else
        first = "LEARN IDLE";

    const char* const modeNames[] = { "NONE", "KICK", "SNARE", "TOMS" };
    // A mode outside 1 to 3 falls back to 0, which shows NONE and keeps the index inside the
    // array.
    const auto mode = status.mode >= 1 && status.mode <= 3 ? status.mode : 0;

    learnStatusLabels[0].setText (first, juce::dontSendNotification);
    learnStatusLabels[1].setText (juce::String ("MODE: ") + modeNames[mode], juce::dontSendNotification);
    learnStatusLabels[2].setText ("HITS: " + juce::String (status.hits) + "/" + juce::String (learnHitsForFullProfile),
                                  juce::dontSendNotification);
    learnStatusLabels[3].setText (confidenceText (status.confidence), juce::dontSendNotification);

    // The cast keeps this from being an integer division: 7 hits give 0.7, and anything from 10 up
    // stays at 1.
    const auto progress
        = juce::jlimit (0.0f, 1.0f, static_cast<float> (status.hits) / static_cast<float> (learnHitsForFullProfile));
    // One hit moves the bar by 0.1, far more than this limit, so new hits are drawn while an
    // unchanged status causes no repaint.
    if (std::abs (progress - learnProgressBar.progress) > 0.001f)
    {
        learnProgressBar.progress = progress;
        learnProgressBar.repaint();
    }
    setTextIfChanged (startButton, status.learning ? "STOP" : "START");
}

// Expects a value already in percent, as it is rounded without scaling: 62.5 becomes "CONF: 63%".
juce::String AdvancedPanel::confidenceText (float percent)
{
    return "CONF: " + juce::String (korvel::dsp::roundHalfAwayFromZero (percent)) + "%";
}

// A light update of the one text whose figures keep moving, without a full refresh. It tests the
// same two switches as refreshAdvancedPanel(), so it does not write over the LIVE or OLD text, and
// it does nothing while page 7 is out of view.
void AdvancedPanel::refreshNewReadout()
{
    if (advancedPanel.isVisible() && advancedPage == newEnginePage && processor.isMixingDebleedEnabled()
        && isMixingOn())
        newReadoutLabel.setText (newReadoutText(), juce::dontSendNotification);
}

void AdvancedPanel::storeTuning (TuningId id, float value)
{
    processor.setTuningValue (id, value); // tells the window itself when the value changed
}

void AdvancedPanel::storeCutHz (float value)
{
    // The NEW engine's cutoff of the current mode while that engine runs, else the old path's cutoff.
    processor.setEffectiveCutHz (value);
}

// Returns true if the button belongs to this panel and was handled, and false otherwise, so the
// caller can go on looking. A page button returns early, since changing the page alters nothing in
// the processor.
bool AdvancedPanel::buttonClicked (juce::Button& button)
{
    for (size_t k = 0; k < pageButtons.size(); ++k)
        if (&button == pageButtons[k].get())
        {
            setAdvancedPage (static_cast<int> (k));
            return true;
        }

    if (&button == &resetBodyButton)
    {
        processor.resetBodyValues();
    }
    else if (&button == &newEngineButton)
    {
        // The button is disabled only at the next refresh after mixing goes off, so the click asks
        // for the current state once more.
        if (isMixingOn())
            processor.setMixingDebleedEnabled (!processor.isMixingDebleedEnabled());
    }
    else if (&button == &snarePlusButton)
        processor.setSnarePlus (!processor.isSnarePlusEnabled());
    else if (&button == &resetNewButton)
        processor.resetNewEngineValues();
    else if (&button == &startButton)
    {
        // The status changes only once the audio thread has taken the command, so the button shows the
        // request at once and keeps showing it through the refresh.
        const auto learning = processor.getLearnStatus().learning;
        // The text names what the next click will do: stopping a run shows START, starting one
        // shows STOP.
        const auto requested = learning ? "START" : "STOP";
        startButton.setButtonText (requested);
        if (learning)
            processor.requestLearnStop();
        else
            processor.requestLearnStart();
        refreshAdvancedPanel();
        // The refresh has just set this text from the status, which may still be the one from
        // before the request, so it is written again.
        startButton.setButtonText (requested);
        return true;
    }
    else if (&button == &clearButton)
        processor.requestLearnClear();
    else if (&button == &learnButton)
        processor.setLearnOn (learnButton.getToggleState());
    else if (&button == &graphButton)
        processor.setGraphMode (processor.getGraphMode() == 2 ? 1 : 2);
    else if (&button == &debMixButton)
        processor.setDebMix (!processor.isDebMixOn());
    else if (&button == &shellButton)
        processor.setShellOn (shellButton.getToggleState());
    else
        return false;

    // The branches that get here may have changed values shown in several places, so the whole
    // panel is read back from the processor.
    refreshAdvancedPanel();
    return true;
}

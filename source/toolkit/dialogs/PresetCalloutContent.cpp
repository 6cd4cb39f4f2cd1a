/*
 * Shows presets, folders and actions as a scrolling list in a callout and turns clicks into the
 * window's callbacks. The entries handed in stay unchanged; rebuildRows filters them through the
 * folder map into rows, which is what the list counts, paints and reports clicks on. A row number
 * is therefore good only until the next rebuild. The hovered row is tracked by the list box and
 * read back while painting. A click on a folder rebuilds the rows and leaves the callout open,
 * while a preset or an action runs its callback and then asks to be dismissed.
 */
#include "toolkit/dialogs/PresetCalloutContent.h"

#include "state/FactoryPresets.h"
#include "toolkit/look/EmbeddedFonts.h"
#include "toolkit/look/Palette.h"
#include "toolkit/look/PanelRenderer.h"

namespace KorDialog
{
namespace
{
const juce::String noticeText { "Some factory presets couldn't be updated. If this continues, contact support." };
constexpr float rowFontHeight = 17.0f;
constexpr float noticeFontHeight = 14.0f;
constexpr float cornerRadius = 12.0f;
constexpr int horizontalStep = 20;
constexpr int iconArea = 26; // kept clear for the folder icon at the right

// The background is inset by 4 at the sides and 2 above and below, so a 200 by 28 row gets 192 by
// 24. With a corner radius of 12 its ends are then full half circles. The clamps keep tiny rows
// from giving a negative size.
juce::Rectangle<float> rowBackground (int width, int height)
{
    return { 4.0f, 2.0f, (float) juce::jmax (width - 8, 0), (float) juce::jmax (height - 4, 0) };
}

void fillRowBackground (juce::Graphics& g, int width, int height, juce::Colour colour)
{
    g.setColour (colour);
    g.fillRoundedRectangle (rowBackground (width, height), cornerRadius);
}

void strokeIcon (juce::Graphics& g, const juce::Path& path, float alpha, float thickness)
{
    g.setColour (KorColours::white.withAlpha (alpha));
    g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawCheckMark (juce::Graphics& g, juce::Rectangle<float> r)
{
    juce::Path tick;
    tick.startNewSubPath (r.getX() + 0.15f * r.getWidth(), r.getY() + 0.55f * r.getHeight());
    tick.lineTo (r.getX() + 0.4f * r.getWidth(), r.getY() + 0.8f * r.getHeight());
    tick.lineTo (r.getX() + 0.85f * r.getWidth(), r.getY() + 0.2f * r.getHeight());
    strokeIcon (g, tick, 1.0f, 2.0f);
}

// Draws in the largest square centred in r: s is its side, d and t its left and top, c the corner
// radius, capped at 3. A 20 by 16 area gives s = 16, c = 2.88 and a 2 pixel margin at the left and
// right.
void drawFolderIcon (juce::Graphics& g, juce::Rectangle<float> r, float alpha)
{
    const auto s = juce::jmin (r.getWidth(), r.getHeight());
    const auto c = juce::jmin (0.18f * s, 3.0f);
    const auto d = r.getX() + (r.getWidth() - s) / 2.0f;
    const auto t = r.getY() + (r.getHeight() - s) / 2.0f;
    const auto b = t + 0.33f * s; // the top of the body, under the tab

    juce::Path folder;
    folder.startNewSubPath (d + c, b);
    folder.lineTo (d + 0.1f * s, b);
    folder.lineTo (d + 0.2f * s, t + 0.18f * s);
    folder.lineTo (d + 0.65f * s, t + 0.18f * s);
    folder.lineTo (d + 0.75f * s, b);
    folder.lineTo (d + s - c, b);
    folder.quadraticTo (d + s, b, d + s, b + c);
    folder.lineTo (d + s, t + s - c);
    folder.quadraticTo (d + s, t + s, d + s - c, t + s);
    folder.lineTo (d + c, t + s);
    folder.quadraticTo (d, t + s, d, t + s - c);
    folder.lineTo (d, b + c);
    folder.quadraticTo (d, b, d + c, b);
    strokeIcon (g, folder, alpha, 1.6f);
}

void drawRowText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (EmbeddedFonts::mediumFont (rowFontHeight));
    g.drawText (text, area, juce::Justification::centredLeft, true);
}
} // namespace

HoverListBox::HoverListBox (const juce::String& name, juce::ListBoxModel* listModel)
    : juce::ListBox (name, listModel)
{
}

// The viewport belongs to the base class and still exists here, so the listener can be taken off
// before this object goes.
HoverListBox::~HoverListBox()
{
    if (listeningToContent)
        if (auto* content = getViewport()->getViewedComponent())
            content->removeMouseListener (this);
}

void HoverListBox::resized()
{
    juce::ListBox::resized();

    // The rows cover the list: only by listening to them does a move over a row reach this box.
    if (!listeningToContent)
        if (auto* content = getViewport()->getViewedComponent())
        {
            content->addMouseListener (this, true);
            listeningToContent = true;
        }
}

// The event may come from a row component, so its position is converted to this box's coordinates
// before the row is looked up. Past the last row the lookup gives -1, which clears the highlight.
void HoverListBox::mouseMove (const juce::MouseEvent& event)
{
    const auto local = event.getEventRelativeTo (this).getPosition();
    const auto row = getRowContainingPosition (local.x, local.y);

    // Moves within one row end here, so a repaint happens only when the highlight changes rows.
    if (row == hoverRow)
        return;

    const auto previous = hoverRow;
    hoverRow = row;
    repaintRow (previous);
    repaintRow (row);
}

void HoverListBox::mouseExit (const juce::MouseEvent&)
{
    if (hoverRow == -1)
        return;

    const auto previous = hoverRow;
    hoverRow = -1;
    repaintRow (previous);
}

void HoverListBox::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // A wheel over the rows reaches this box only because it listens to them, after the viewport has scrolled.
    if (auto* content = getViewport()->getViewedComponent())
        if (event.eventComponent == content || content->isParentOf (event.eventComponent))
            return;

    // From here on the wheel was turned over the box itself, outside the rows. One visible bar
    // taking the movement is enough to keep it from the parent.
    auto used = false;

    if (wheel.deltaX != 0.0f && getHorizontalScrollBar().isVisible())
    {
        getHorizontalScrollBar().mouseWheelMove (event, wheel);
        used = true;
    }

    if (wheel.deltaY != 0.0f && getVerticalScrollBar().isVisible())
    {
        getVerticalScrollBar().mouseWheelMove (event, wheel);
        used = true;
    }

    // This replaces the list box's own handling, so what is left goes up to the parent as the list box would send it.
    if (!used)
        juce::Component::mouseWheelMove (event, wheel); // NOLINT(bugprone-parent-virtual-call)
}

// Five rows give 28 * 5 + 8 = 148; thirty rows are cut to twelve and give 344. No rows still leave
// the padding of 8.
int PresetCalloutContent::heightForRows (int shownRows)
{
    return rowHeight * juce::jmin (shownRows, maxRowsShown) + 2 * padding;
}

// The folder map is not owned and has to outlive this object; with null, the states live in
// ownFolderMap and are lost with the callout. The list is the last member, so the rows it asks its
// model for are already constructed when it receives this as its model.
PresetCalloutContent::PresetCalloutContent (std::vector<PresetCalloutEntry> handedIn,
                                            std::function<void (const juce::String&)> onLoad,
                                            std::function<void()> onSave, std::function<void()> onDelete,
                                            bool canDelete, std::map<juce::String, bool>* folderExpansion,
                                            std::function<void()> onDismiss)
    : entries (std::move (handedIn))
    , folderMap (folderExpansion)
    , dismissCallback (std::move (onDismiss))
    , loadCallback (std::move (onLoad))
    , saveCallback (std::move (onSave))
    , deleteCallback (std::move (onDelete))
    , deleteEnabled (canDelete)
    , list ("PresetList", this)
{
    // Added hidden; resized decides whether it shows.
    addChildComponent (notice);

    list.setRowHeight (rowHeight);
    list.getViewport()->setSingleStepSizes (horizontalStep, rowHeight);
    list.setColour (juce::ListBox::backgroundColourId, KorColours::transparent);
    list.setColour (juce::ListBox::outlineColourId, KorColours::transparent);
    // A scroll bar looks its colours up on itself only.
    for (auto* bar : { &list.getVerticalScrollBar(), &list.getHorizontalScrollBar() })
    {
        bar->setColour (juce::ScrollBar::thumbColourId, KorColours::scrollThumb);
        bar->setColour (juce::ScrollBar::trackColourId, KorColours::blendLow);
    }

    setOpaque (false);
    setWantsKeyboardFocus (true);
    addAndMakeVisible (list);

    // A folder the map has not seen yet starts open.
    for (const auto& entry : entries)
        if (entry.kind == PresetCalloutEntry::folder)
            expansion().emplace (entry.expansionKey(), true);

    // Runs after the folder states are filled in, since they decide which rows exist. The empty
    // key chooses the branch that selects the current preset instead of holding a folder in view.
    rebuildRows ({});

    if (const auto current = firstCurrentRow(); current >= 0)
    {
        list.selectRow (current, true, true);
        // The layout may still change after construction, and a viewport limits its position to
        // what its size allows, so the next resized scrolls to the current preset again.
        scrollPending = true;
    }
}

// The list is destroyed after this body has run, so it must let go of the model first.
PresetCalloutContent::~PresetCalloutContent() { list.setModel (nullptr); }

bool PresetCalloutContent::isFolderExpanded (const PresetCalloutEntry& entry) const
{
    const auto found = expansion().find (entry.expansionKey());
    return found == expansion().end() || found->second;
}

// Stores the flipped state in the map and rebuilds, which shifts the rows below the folder. Row
// numbers taken before the call no longer fit.
void PresetCalloutContent::toggleFolder (const PresetCalloutEntry& entry)
{
    // A copy: rebuilding the rows deletes the entry that the key belongs to.
    const auto key = entry.expansionKey(); // NOLINT(performance-unnecessary-copy-initialization)
    expansion()[key] = !isFolderExpanded (entry);
    rebuildRows (key);
}

// Searches the shown rows, not the entries, so a current preset inside a closed folder gives -1.
int PresetCalloutContent::firstCurrentRow() const
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind == PresetCalloutEntry::preset && rows[i].isCurrent)
            return (int) i;
    return -1;
}

void PresetCalloutContent::selectCurrentRow()
{
    if (const auto current = firstCurrentRow(); current >= 0)
    {
        // The first flag keeps the list from scrolling by itself; scrollToRow sets the position.
        list.selectRow (current, true, true);
        scrollToRow (current);
    }
    else
    {
        list.deselectAllRows();
    }
}

// A preset belongs to the last folder before it, and only another folder ends that group. With
// preset A, closed folder F, presets B and C, a separator and the save action, the rows become A,
// F, separator, save.
void PresetCalloutContent::rebuildRows (const juce::String& folderToKeepInView)
{
    const auto viewPosition = list.getViewport()->getViewPosition();

    rows.clear();
    auto inOpenFolder = true; // presets above the first folder count as open

    for (const auto& entry : entries)
    {
        if (entry.kind == PresetCalloutEntry::folder)
            inOpenFolder = isFolderExpanded (entry);

        if (entry.kind != PresetCalloutEntry::preset || inOpenFolder)
            rows.push_back (entry);
    }

    // The list has to learn the new row count before the view is moved, because the viewport
    // limits positions by the height of its content.
    list.updateContent();
    updateCalloutHeight();

    if (folderToKeepInView.isNotEmpty())
    {
        // The folder just opened or closed stays where the mouse is: at the top.
        auto top = 0;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].kind == PresetCalloutEntry::folder && rows[i].expansionKey() == folderToKeepInView)
            {
                top = (int) i;
                break;
            }

        // A folder in row 5 asks for 5 * 28 = 140. Near the end of the list the viewport stops
        // earlier: with 14 rows and 12 visible, the furthest position is 56 and the folder ends up
        // below the top.
        list.getViewport()->setViewPosition (0, top * rowHeight);
        list.deselectAllRows();
    }
    else
    {
        // This position lasts only when no current preset is shown; otherwise selectCurrentRow
        // scrolls to that one.
        list.getViewport()->setViewPosition (viewPosition);
        selectCurrentRow();
    }

    repaint();
}

void PresetCalloutContent::updateCalloutHeight()
{
    const auto height = heightForRows ((int) rows.size());

    // Going from 20 rows to 15 ends here, since both are capped at twelve rows.
    if (height == getHeight())
        return;

    auto* box = findParentComponentOfClass<juce::CallOutBox>();

    // Outside a callout, as during construction, there is no position to hold and the new height
    // is enough.
    if (box == nullptr)
    {
        setSize (getWidth(), height);
        return;
    }

    // A callout fits itself around its content, border and all, and re-centres on its arrow when the content
    // changes size; held where the content's top-left corner was, the list grows and shrinks downwards instead.
    const auto topLeft = box->getPosition() + getPosition();
    setSize (getWidth(), height);
    // Subtracting the content's new offset puts its corner back. With the box at (100, 50) and the
    // content at (20, 30) the corner is (120, 80); if the offset becomes (20, 40), the box moves
    // to (100, 40). The safe pointers matter for the delayed call, which may come after the
    // callout is gone.
    const auto holdInPlace = [safeBox = juce::Component::SafePointer<juce::CallOutBox> (box),
                              content = juce::Component::SafePointer<juce::Component> (this), topLeft]
    {
        if (safeBox != nullptr && content != nullptr)
            safeBox->setTopLeftPosition (topLeft - content->getPosition());
    };
    holdInPlace();
    // The second call also corrects a placement made after this method has returned.
    juce::Timer::callAfterDelay (1, holdInPlace);
}

void PresetCalloutContent::scrollToRow (int row)
{
    // One row of context above the current preset.
    list.getViewport()->setViewPosition (0, juce::jmax (row - 1, 0) * rowHeight);
}

// Runs a copy, because dismissing may delete this object and the stored callback with it.
void PresetCalloutContent::requestDismiss()
{
    if (auto dismiss = dismissCallback)
        dismiss();
}

void PresetCalloutContent::resized()
{
    const auto innerWidth = juce::jmax (getWidth() - 2 * padding, 0);
    const auto innerHeight = juce::jmax (getHeight() - 2 * padding, 0);

    // The flag is read at layout time, so a failure reported later shows up at the next resize.
    if (korvel::state::factoryPresetsUpdateFailed().load())
    {
        notice.setFont (EmbeddedFonts::mediumFont (noticeFontHeight));
        notice.setColour (juce::Label::textColourId, KorColours::white);
        notice.setText (noticeText, juce::dontSendNotification);
        notice.setVisible (true);

        // The notice takes its room from the list, as heightForRows does not count it, and gets at
        // most half. At a height of 148 the inside is 140: a notice of 36 leaves the list 104, and
        // one needing 90 is cut to 70.
        const auto noticeHeight = juce::jmin (notice.getRequiredHeight (innerWidth), innerHeight / 2);
        notice.setBounds (padding, padding, innerWidth, noticeHeight);
        list.setBounds (padding, noticeHeight + padding, innerWidth, innerHeight - noticeHeight);
    }
    else
    {
        notice.setVisible (false);
        list.setBounds (padding, padding, innerWidth, innerHeight);
    }

    if (scrollPending)
    {
        // Cleared before scrolling, so later resizes leave the user's scroll position alone.
        scrollPending = false;
        selectCurrentRow();
    }
}

void PresetCalloutContent::paint (juce::Graphics& g)
{
    auto style = PanelRenderer::calloutPanelStyle (KorColours::defaultFill);
    style.cornerRadius = cornerRadius;
    PanelRenderer::drawPanel (g, getLocalBounds().toFloat(), style);
}

void PresetCalloutContent::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    // A list box may ask for rows past the end of the model, so the index is checked before use.
    if (!juce::isPositiveAndBelow (row, (int) rows.size()))
        return;

    const auto& entry = rows[(size_t) row];

    // The current preset keeps its dark background under the mouse; every other row greys when hovered.
    if (entry.kind == PresetCalloutEntry::preset && entry.isCurrent)
        fillRowBackground (g, width, height, KorColours::nearBlack);
    else if (row == list.getHoverRow())
        fillRowBackground (g, width, height, KorColours::rowHover);

    // At a width of 200 this is 180. Folder text then runs from 10 to 164, clear of the icon at
    // 170 to 190.
    const auto labelWidth = juce::jmax (width - 20, 0);

    switch (entry.kind)
    {
        case PresetCalloutEntry::folder:
            drawRowText (g, entry.label, { 10, 0, labelWidth - juce::jmin (labelWidth, iconArea), height },
                         KorColours::white);
            drawFolderIcon (g, juce::Rectangle<int> (labelWidth - 10, 6, 20, juce::jmax (height - 12, 0)).toFloat(),
                            isFolderExpanded (entry) ? 0.9f : 0.45f);
            break;

        case PresetCalloutEntry::preset:
            if (entry.isCurrent)
            {
                // The tick sits between 12 and 24 and the text starts at 26. Other presets start
                // at 10, with leading spaces that leave the tick's column empty.
                const auto mark = juce::jmin (labelWidth, 16);
                drawCheckMark (
                    g, juce::Rectangle<int> (12, 6, juce::jmax (mark - 4, 0), juce::jmax (height - 12, 0)).toFloat());
                drawRowText (g, "  " + entry.label, { mark + 10, 0, labelWidth - mark, height }, KorColours::white);
            }
            else
            {
                drawRowText (g, "       " + entry.label, { 10, 0, labelWidth, height }, KorColours::white);
            }
            break;

        case PresetCalloutEntry::separator:
        {
            const int middle = height / 2; // on a whole pixel
            g.setColour (KorColours::black);
            g.drawLine (8.0f, (float) middle, (float) (width - 8), (float) middle, 1.0f);
            break;
        }

        case PresetCalloutEntry::saveAction:
            if (rowIsSelected)
                fillRowBackground (g, width, height, KorColours::nearBlack);
            drawRowText (g, "Save Preset", { 10, 0, labelWidth, height }, KorColours::white);
            break;

        case PresetCalloutEntry::deleteAction:
            // A disabled delete row gets no selection background, and its text is drawn dark.
            if (rowIsSelected && deleteEnabled)
                fillRowBackground (g, width, height, KorColours::nearBlack);
            drawRowText (g, "Delete Current Preset", { 10, 0, labelWidth, height },
                         deleteEnabled ? KorColours::white : KorColours::nearBlack);
            break;

        default:
            break;
    }
}

void PresetCalloutContent::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    if (!juce::isPositiveAndBelow (row, (int) rows.size()))
        return;

    // A copy, since toggling a folder or running a callback can rebuild the rows while the entry
    // is still in use.
    const auto entry = rows[(size_t) row];

    // A click on a folder moves it to the top, so the second press of a double-click on it lands on whichever row
    // moved under the pointer. Another folder may open or close; nothing is loaded, saved or deleted by it, nor by
    // any further press of the same run of clicks.
    if (folderClickedLast && event.getNumberOfClicks() > 1 && entry.kind != PresetCalloutEntry::folder)
    {
        list.deselectAllRows();
        return;
    }
    // Reached by a fresh click or by any press on a folder. Ignored presses return above with the
    // flag still set, so a third quick press is ignored too.
    folderClickedLast = false;

    // A callback may close the callout and delete this list; nothing more is done then.
    const juce::Component::SafePointer<PresetCalloutContent> self (this);

    // Cases that return leave the callout open; those that break go on to the dismissal below.
    switch (entry.kind)
    {
        case PresetCalloutEntry::folder:
            toggleFolder (entry);
            list.deselectAllRows();
            folderClickedLast = true;
            return;

        case PresetCalloutEntry::separator:
            list.deselectAllRows();
            return;

        case PresetCalloutEntry::preset:
            list.selectRow (row, true, true);
            // The callback is copied before the call, so it stays alive even if loading deletes
            // this object.
            if (auto load = loadCallback)
                load (entry.key);
            break;

        case PresetCalloutEntry::saveAction:
            if (auto save = saveCallback)
                save();
            break;

        case PresetCalloutEntry::deleteAction:
            // With deleting disabled the callback is skipped, but the callout still closes.
            if (deleteEnabled)
                if (auto remove = deleteCallback)
                    remove();
            break;

        default:
            return;
    }

    if (self != nullptr)
        self->requestDismiss();
}
} // namespace KorDialog

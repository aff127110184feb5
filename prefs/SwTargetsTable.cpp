/*
 * Shows the engine's targets in a TableListBox that serves as its own model, where row i maps to
 * the engine's target i through targetOfRow. Cell text comes from getCellText, which paintCell
 * also uses. A double-click or Return opens SwTargetDlg, and only a confirmed edit triggers
 * refresh, which recounts usage before rereading rows. Selection changes enable or disable the
 * owner page's buttons. resized gives each column its share of the width.
 */
#include "prefs/SwTargetsTable.h"

#include "engine/SwEngine.h"
#include "engine/SwTarget.h"
#include "framework/CPaintText.h"
#include "prefs/JPref_Targets.h"
#include "prefs/SwTargetDlg.h"
#include "ui/SwLookAndFeel.h"

const char* const SwTargetsTable::componentName = "SwTargetsTable";
const char* const SwTargetsTable::availableText = "Y";
const char* const SwTargetsTable::missingText = "N";

namespace
{
// One table column: its id, header name, share of the width and cell alignment.
struct Column
{
    int id;
    const char* name; // its first three characters set the header's alignment
    double share;     // of the width beside the scroll bar
    juce::Justification justification;
};

// Left and right carry no vertical flag: their text sits at the top of the cell.
const Column columns[] = {
    { SwTargetsTable::nameColumn, "_L_name", 0.24, juce::Justification::left },
    { SwTargetsTable::deviceColumn, "_L_output device", 0.55, juce::Justification::left },
    { SwTargetsTable::channelColumn, "_C_ch", 0.05, juce::Justification::centred },
    { SwTargetsTable::availableColumn, "_C_avail", 0.08, juce::Justification::centred },
    { SwTargetsTable::usedColumn, "_C_used", 0.08, juce::Justification::right },
};

// Placeholder widths, replaced by the shares at every resized.
constexpr int initialColumnWidth = 100;
constexpr int minimumColumnWidth = 10;
// Rows up to 24 pixels tall get a font of 0.65 × height (20 px → 13); the 25-pixel rows used here
// get 15.6.
constexpr int smallRowLimit = 24;
constexpr float smallRowFontScale = 0.65f;
constexpr float largeRowFontHeight = 15.6f;

// Null without an engine; otherwise whatever the engine returns for that index.
SwTarget* targetOfRow (int row)
{
    auto* engine = SwEngine::getInstance (false);
    return engine != nullptr ? engine->getTarget (row) : nullptr;
}
} // namespace

SwTargetsTable::SwTargetsTable() : juce::TableListBox (componentName, nullptr)
{
    setModel (this);
    setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    setRowHeight (rowHeight);
    setHeaderHeight (rowHeight);
    // The viewport scrolls one row per step.
    getViewport()->setSingleStepSizes (rowHeight, rowHeight);
    getViewport()->setScrollBarsShown (true, false);

    getHeader().setPopupMenuActive (false);

    for (const auto& column : columns)
    {
        int columnFlags = juce::TableHeaderComponent::visible;
        // The rows keep the engine's order; this flag only marks the name header.
        if (column.id == nameColumn)
            columnFlags |= juce::TableHeaderComponent::sortedForwards;
        // A maximum of -1 leaves the column width unbounded.
        getHeader().addColumn (column.name, column.id, initialColumnWidth, minimumColumnWidth, -1, columnFlags);
    }
}

// Detaches the model, which is this object, before destruction.
SwTargetsTable::~SwTargetsTable() { setModel (nullptr); }

// Usage is recounted before the rows are reread, so the "avail" and "used" columns are current.
void SwTargetsTable::refresh()
{
    if (auto* engine = SwEngine::getInstance (false))
        engine->updateTargetUsage();
    updateContent();
}

juce::String SwTargetsTable::getCellText (int row, int columnId)
{
    const auto* target = targetOfRow (row);
    if (target == nullptr)
        return {};

    switch (columnId)
    {
        case nameColumn:      return target->name;
        case deviceColumn:    return target->output;
        case channelColumn:   return juce::String ((int) target->channel);
        case availableColumn: return target->available ? availableText : missingText;
        case usedColumn:      return juce::String ((int) target->users.size());
        default:              break;
    }
    return {};
}

bool SwTargetsTable::editTarget (int row)
{
    auto* target = targetOfRow (row);
    // A row without a target opens no dialog and gives false.
    return target != nullptr && SwTargetDlg::edit (*target);
}

int SwTargetsTable::getNumRows()
{
    auto* engine = SwEngine::getInstance (false);
    return engine != nullptr ? (int) engine->targets.size() : 0;
}

void SwTargetsTable::paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected)
{
    // Odd rows (1, 3, 5, …) are shaded.
    if (rowNumber % 2 == 1)
    {
        g.setColour (SwLookAndFeel::paletteRowBackground);
        g.fillRect (0, 0, width, height);
    }

    if (rowIsSelected)
    {
        g.setColour (SwLookAndFeel::paletteTableSelection);
        // The selection outline spans the visible row width, not just this cell.
        g.drawRect (0, 0, getVisibleRowWidth() - 1, height, 1);
    }
}

void SwTargetsTable::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected)
{
    if (targetOfRow (rowNumber) == nullptr)
        return;

    // An unknown column id falls back to left alignment.
    auto justification = juce::Justification (juce::Justification::left);
    for (const auto& column : columns)
        if (column.id == columnId)
            justification = column.justification;

    g.setFont (height <= smallRowLimit ? (float) height * smallRowFontScale : largeRowFontHeight);
    g.setColour (rowIsSelected ? juce::Colours::white : SwLookAndFeel::paletteText);
    // Text is inset 4 pixels on each side, and true shortens it with an ellipsis when it does not
    // fit.
    g.drawText (CPaintText::cut (getCellText (rowNumber, columnId)), 4, 0, width - 8, height, justification, true);
}

void SwTargetsTable::resized()
{
    // The shares of the columns sum to 1.0; at 600 pixels wide with a 16-pixel scroll bar, 584
    // remain and the name column gets 140.
    const int available = getWidth() - getViewport()->getScrollBarThickness();
    for (const auto& column : columns)
        getHeader().setColumnWidth (column.id, juce::roundToInt (available * column.share));

    // The base layout runs after the new widths are set.
    juce::TableListBox::resized();
}

void SwTargetsTable::editAndRefresh (int row)
{
    if (editTarget (row))
    {
        refresh();
        repaint();
    }
}

void SwTargetsTable::cellDoubleClicked (int rowNumber, int, const juce::MouseEvent&) { editAndRefresh (rowNumber); }

void SwTargetsTable::returnKeyPressed (int row) { editAndRefresh (row); }

// Clearing the selection reaches selectedRowsChanged with -1, which disables the page's buttons.
void SwTargetsTable::backgroundClicked (const juce::MouseEvent&) { deselectAllRows(); }

void SwTargetsTable::selectedRowsChanged (int row)
{
    if (ownerPage == nullptr)
        return;

    // A selected row without a target leaves the buttons as they are.
    if (row == -1)
        ownerPage->setButtonsEnabled (false);
    else if (targetOfRow (row) != nullptr)
        ownerPage->setButtonsEnabled (true);
}

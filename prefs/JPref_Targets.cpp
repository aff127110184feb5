/*
 * Builds the targets page, with a SwTargetsTable above three buttons whose listener is the page.
 * The table gets the page through ownerPage before its first selection callback and refresh, and
 * the destructor clears that link before the table is released. Each button handler works on the
 * engine's targets, marks the document changed through SwEngineView, then refreshes the table and
 * selects a row. Delete and edit hold a SafePointer, so they stop short of the table if the page
 * was deleted during the engine call or the dialog.
 */
#include "prefs/JPref_Targets.h"

#include "engine/SwEngine.h"
#include "engine/SwEngineView.h"
#include "prefs/SwTargetsTable.h"
#include "ui/SwLookAndFeel.h"

const char* const JPref_Targets::newText = "new";
const char* const JPref_Targets::deleteText = "delete";
const char* const JPref_Targets::editText = "edit";

namespace
{
// Every button has the page as its listener and does not take keyboard focus when clicked.
std::unique_ptr<juce::TextButton> makeButton (const char* text, juce::Button::Listener* listener)
{
    auto button = std::make_unique<juce::TextButton> (text);
    button->addListener (listener);
    button->setWantsKeyboardFocus (false);
    return button;
}
} // namespace

JPref_Targets::JPref_Targets()
{
    targetsTable = std::make_unique<SwTargetsTable>();
    newButton = makeButton (newText, this);
    deleteButton = makeButton (deleteText, this);
    editButton = makeButton (editText, this);

    addAndMakeVisible (targetsTable.get());
    addAndMakeVisible (newButton.get());
    addAndMakeVisible (deleteButton.get());
    addAndMakeVisible (editButton.get());

    setSize (380, 194);

    // The link is set before the calls below, so anything the table does in them can already reach
    // the page; -1 stands for no selected row.
    targetsTable->ownerPage = this;
    targetsTable->selectedRowsChanged (-1);
    targetsTable->refresh();
}

JPref_Targets::~JPref_Targets()
{
    // The table must not reach back to a page that is going.
    targetsTable->ownerPage = nullptr;

    targetsTable.reset();
    newButton.reset();
    deleteButton.reset();
    editButton.reset();
}

void JPref_Targets::paint (juce::Graphics& g)
{
    g.fillAll (SwLookAndFeel::paletteBackground);
}

void JPref_Targets::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    // At 380 by 194 the table is 364 by 140 from (8, 8), and the buttons are 30 high at y 156,
    // which leaves 8 px below them.
    targetsTable->setBounds (8, 8, w - 16, h - 54);
    newButton->setBounds (8, h - 38, 76, 30);
    editButton->setBounds (93, h - 38, 76, 30);
    deleteButton->setBounds (w - 84, h - 38, 76, 30);
}

void JPref_Targets::setButtonsEnabled (bool enabled)
{
    editButton->setEnabled (enabled);
    deleteButton->setEnabled (enabled);
}

void JPref_Targets::buttonClicked (juce::Button* button)
{
    // Any other button is ignored.
    if (button == newButton.get())
        addTarget();
    else if (button == deleteButton.get())
        deleteSelectedTarget();
    else if (button == editButton.get())
        editSelectedTarget();
}

void JPref_Targets::addTarget()
{
    auto& engine = *SwEngine::getInstance (true);
    const int index = engine.addTarget();
    // A null target at the returned index means nothing was added, so the document is not marked
    // and no row is selected.
    if (engine.getTarget (index) == nullptr)
        return;

    // A new target belongs to the document like any other edit.
    SwEngineView::get().documentChanged();

    targetsTable->refresh();
    targetsTable->selectRow (index, true, true);
}

void JPref_Targets::deleteSelectedTarget()
{
    const int row = targetsTable->getSelectedRow();
    // A negative row means nothing is selected.
    if (row < 0)
        return;

    // The SafePointer becomes null if the page is deleted while the engine deletes the target.
    const juce::Component::SafePointer<JPref_Targets> page (this);
    // A refused delete changes nothing, so the document is not marked.
    if (! SwEngine::getInstance (true)->deleteTarget ((juce::uint16) row))
        return;

    // The document is marked even when the page has gone, because the target is gone either way.
    SwEngineView::get().documentChanged();

    if (page == nullptr)
        return;

    targetsTable->refresh();

    // The selection stays on a row that exists: the one that took the deleted row's place,
    // or the new last row; with no rows left, none.
    const int rows = targetsTable->getNumRows();
    // For example, deleting row 2 of three leaves two rows, so row min(2, 1) = 1 is selected;
    // deleting row 0 of three selects the new row 0.
    if (rows == 0)
    {
        targetsTable->deselectAllRows();
        setButtonsEnabled (false);
    }
    else
        targetsTable->selectRow (std::min (row, rows - 1), true, true);
}

void JPref_Targets::editSelectedTarget()
{
    const int row = targetsTable->getSelectedRow();
    if (row < 0)
        return;

    const juce::Component::SafePointer<JPref_Targets> page (this);
    // The table is refreshed only when editTarget returns true and the page still exists after the
    // dialog.
    if (SwTargetsTable::editTarget (row) && page != nullptr)
    {
        targetsTable->refresh();
        targetsTable->repaint();
    }
}

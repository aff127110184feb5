#include "app/SwPatchesList.h"

#include "engine/SwEngine.h"

const char* const SwPatchesList::componentName = "SwPatchesList";

SwPatchesList* SwPatchesList::instance = nullptr;

SwPatchesList::SwPatchesList()
    : juce::ListBox (componentName, nullptr)
{
    instance = this;
    setModel (this);
    setRowHeight (rowHeight);
    setColour (juce::ListBox::backgroundColourId, juce::Colours::black);
    getViewport()->setSingleStepSizes (0, rowHeight);
    getViewport()->setScrollBarsShown (true, false);
    getVerticalScrollBar().setAutoHide (true);
}

SwPatchesList::~SwPatchesList()
{
    setModel (nullptr);
    if (instance == this)
        instance = nullptr;
}

SwPatchesList* SwPatchesList::getInstance (bool create)
{
    if (instance == nullptr && create)
        new SwPatchesList();
    return instance;
}

void SwPatchesList::refresh()
{
    rowsShown = getNumRows();
    updateContent();
    repaint();
}

void SwPatchesList::ensureRowsCurrent()
{
    if (rowsShown != getNumRows())
        refresh();
}

void SwPatchesList::goToRow (int index)
{
    ensureRowsCurrent();

    // The selection callback makes the patch current before selectRow returns; a row beyond
    // the list clears the selection instead, which is ignored.
    if (getSelectedRow (0) == index)
    {
        if (auto* engine = SwEngine::getInstance (false))
            engine->selectPatch (index);
    }
    else
    {
        selectRow (index);
    }
}

int SwPatchesList::getNumRows()
{
    auto* engine = SwEngine::getInstance (false);
    return engine != nullptr ? (int) (juce::uint16) engine->getNumPatches() : 0;
}

void SwPatchesList::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool)
{
    // The highlight of the current or browsed patch comes with the main window's look.
    auto* engine = SwEngine::getInstance (false);
    auto* patch = engine != nullptr ? engine->getPatch (rowNumber) : nullptr;
    if (patch == nullptr)
        return;

    g.setColour (juce::Colour (0xFF606060));
    g.setFont (juce::Font (28.0f, juce::Font::bold));
    g.drawFittedText (juce::String (rowNumber), 0, 0, 50, height, juce::Justification::centred, 1, 1.0f);
    g.setFont (juce::Font (16.0f, juce::Font::bold));
    g.drawFittedText (patch->name, 54, 0, width - 62, height, juce::Justification::centredLeft, 2, 1.0f);
}

void SwPatchesList::listBoxItemDoubleClicked (int, const juce::MouseEvent&)
{
    // Opening the editor on a double click comes with the editor itself.
}

void SwPatchesList::selectedRowsChanged (int row)
{
    // -1 means the selection was cleared (for instance by selecting a row beyond the list):
    // the current patch stays.
    if (row == -1)
        return;

    if (auto* engine = SwEngine::getInstance (false))
        engine->selectPatch ((juce::uint16) row);
}

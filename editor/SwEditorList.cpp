#include "editor/SwEditorList.h"

#include "editor/SwEditor.h"
#include "framework/CPaintText.h"
#include "ui/SwLookAndFeel.h"

const char* const SwEditorList::componentName = "SwEditorList";

SwEditorList::SwEditorList (int listKind)
    : juce::ListBox (componentName, nullptr), kind (listKind)
{
    setModel (this);

    // Only the editor's run makes the editor; a list made without one stays unregistered.
    if (auto* editor = SwEditor::getInstance (false))
        editor->registerList (this);

    setRowHeight (rowHeight);
    getViewport()->setSingleStepSizes (0, rowHeight);

    // The controls list holds twelve rows at most, which fill it exactly.
    if (kind == SwEditor::controlsKind)
        getViewport()->setScrollBarsShown (false, false);
    else
        getViewport()->setScrollBarsShown (true, false);
}

SwEditorList::~SwEditorList()
{
    if (auto* editor = SwEditor::getInstance (false))
        editor->unregisterList (this);

    // Going without a model tells nobody about the selection that goes with it.
    setModel (nullptr);
}

int SwEditorList::getNumRows()
{
    auto* editor = SwEditor::getInstance (false);
    if (editor == nullptr)
        return 0;

    switch (kind)
    {
        case SwEditor::patchesKind:  return editor->getNumPatches();
        case SwEditor::controlsKind: return editor->getNumControls();
        case SwEditor::statesKind:   return editor->getNumStates();
        case SwEditor::actionsKind:  return editor->getNumActions();
        default:                     return 0;
    }
}

void SwEditorList::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    juce::String text;

    switch (kind)
    {
        case SwEditor::patchesKind:  text = SwEditor::getPatchRowText (rowNumber); break;
        case SwEditor::controlsKind: text = SwEditor::getControlRowText (nullptr, rowNumber); break;
        case SwEditor::statesKind:   text = SwEditor::getStateRowText (nullptr, rowNumber); break;
        case SwEditor::actionsKind:  text = SwEditor::getActionRowText (nullptr, rowNumber); break;
        default: break;
    }

    if (rowIsSelected)
    {
        g.setColour (SwLookAndFeel::paletteSelection);
        g.drawRect (0, 0, width, height, frameThickness);
    }

    g.setFont (juce::Font (fontHeight, juce::Font::plain));
    g.setColour (findColour (juce::ListBox::textColourId));
    // A long text is cut at the row's edge, never squeezed.
    g.drawFittedText (CPaintText::cut (text), textInset, 0, width - 2 * textInset, height, juce::Justification::centredLeft, 1, 1.0f);
}

void SwEditorList::backgroundClicked (const juce::MouseEvent&)
{
    // Below the controls or the actions, a click clears the selection and what hangs on it;
    // a patch and a state always stay selected.
    if (kind == SwEditor::controlsKind || kind == SwEditor::actionsKind)
        deselectAllRows();
}

void SwEditorList::selectedRowsChanged (int row)
{
    auto* editor = SwEditor::getInstance (false);
    if (editor == nullptr)
        return;

    switch (kind)
    {
        case SwEditor::patchesKind:  editor->selectPatch (row); break;
        case SwEditor::controlsKind: editor->selectControl (row); break;
        case SwEditor::statesKind:   editor->selectState (row); break;
        case SwEditor::actionsKind:  editor->selectAction (row); break;
        default: break;
    }
}

void SwEditorList::listWasScrolled()
{
    auto* panel = getParentComponent();
    auto* content = panel != nullptr ? panel->getParentComponent() : nullptr;
    if (content == nullptr)
        return;

    // The links beside the list follow the selected row.
    const auto area = content->getLocalArea (panel, getBounds());
    content->repaint (area.getX() - leftLinkStrip, area.getY(), leftLinkStrip, area.getHeight() + linkStripExtraHeight);
    content->repaint (area.getRight(), area.getY(), rightLinkStrip, area.getHeight() + linkStripExtraHeight);
}

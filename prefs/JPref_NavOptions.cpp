#include "prefs/JPref_NavOptions.h"

#include "editor/EPC_Choice.h"
#include "editor/EPC_Color.h"
#include "editor/EditorProperty.h"
#include "engine/SwEngine.h"
#include "engine/SwEngineView.h"
#include "prefs/SwPrefsHelp.h"
#include "ui/SwLookAndFeel.h"

JPref_NavOptions* JPref_NavOptions::instance = nullptr;

// The functions the footswitch rows serve are the rows' own (EditorProperty): next and
// previous come in this order on the page, crossed with their numbers.
const JPref_NavOptions::Row JPref_NavOptions::rows[numRows] = {
    { EditorProperty::navigationColour, "color of navigation footswitches" },
    { EditorProperty::navigationActivation, "activation footswitch (" },
    { EditorProperty::navigationGoUp, "footswitch for \"go up\" action (" },
    { EditorProperty::navigationBack, "footswitch for \"go backward\" action (" },
    { EditorProperty::navigationForward, "footswitch for \"go forward\" action (" },
    { EditorProperty::navigationNext, "footswitch for \"next patch #\" action (" },
    { EditorProperty::navigationPrevious, "footswitch for \"previous patch #\" action (" },
};

namespace
{
const char* const footswitchLabelEnd = ")";

const JPref_NavOptions::Row* findRow (int propertyId)
{
    for (const auto& row : JPref_NavOptions::rows)
        if (row.propertyId == propertyId)
            return &row;
    return nullptr;
}
} // namespace

JPref_NavOptions::JPref_NavOptions()
{
    propertyPanel = std::make_unique<juce::PropertyPanel>();
    helpText = std::make_unique<juce::TextEditor>();
    addAndMakeVisible (propertyPanel.get());
    addAndMakeVisible (helpText.get());

    setSize (380, 194);
    instance = this;

    // The rows' edits reach the page, which shows them in every row.
    EditorProperty::setNavigationPageRefresh ([this] { refresh(); });

    helpText->setWantsKeyboardFocus (false);
    SwPrefsHelp::setUpHelpText (*helpText, helpTextIndex);

    // The rows work on the current patch's navigation set-up: without a patch there is none.
    propertyPanel->clear();
    if (SwEngine::getInstance (true)->getCurrentPatch() != nullptr)
    {
        const auto created = createRows();
        if (! created.isEmpty())
            propertyPanel->addSection ({}, created);
    }
}

JPref_NavOptions::~JPref_NavOptions()
{
    if (instance == this)
    {
        instance = nullptr;
        EditorProperty::setNavigationPageRefresh (nullptr);
    }

    propertyPanel.reset();
    helpText.reset();
}

void JPref_NavOptions::paint (juce::Graphics& g)
{
    g.fillAll (SwLookAndFeel::paletteBackground);
}

void JPref_NavOptions::resized()
{
    // The panel reaches below the page; its seven rows fit in the part that shows.
    propertyPanel->setBounds (8, 158, getWidth() - 16, getHeight() - 116);
    helpText->setBounds (8, 8, getWidth() - 16, 138);
}

void JPref_NavOptions::refresh()
{
    propertyPanel->refreshAll();
    SwEngineView::get().updateAllButtons();
    SwEngineView::get().documentChanged();
}

void JPref_NavOptions::setNavigationFootswitch (int propertyId, int footswitch)
{
    EditorProperty::setNavigationFootswitch (propertyId, footswitch);
}

int JPref_NavOptions::getFunctionOfRow (int propertyId)
{
    return findRow (propertyId) != nullptr ? EditorProperty::getNavigationFunction (propertyId) : 0;
}

juce::String JPref_NavOptions::getRowLabel (int propertyId)
{
    const auto* row = findRow (propertyId);
    if (row == nullptr)
        return {};
    const int function = getFunctionOfRow (propertyId);
    if (function == 0)
        return row->labelPrefix;
    return row->labelPrefix + SwEngine::getNavigationLabel (function) + footswitchLabelEnd;
}

juce::Array<juce::PropertyComponent*> JPref_NavOptions::createRows()
{
    // The editor's rows, which work on the engine alone: the navigation colour from the
    // controls' colour set, and a choice of footswitch per function.
    auto& engine = *SwEngine::getInstance (true);
    juce::Array<juce::PropertyComponent*> created;

    for (const auto& row : rows)
    {
        const auto label = getRowLabel (row.propertyId);
        if (row.propertyId == EditorProperty::navigationColour)
            created.add (new EPC_Color (label, row.propertyId, engine, engine.controlColours));
        else
            created.add (new EPC_Choice (label, row.propertyId));
    }

    return created;
}

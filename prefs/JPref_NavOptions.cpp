#include "prefs/JPref_NavOptions.h"

#include "app/SwLookAndFeel.h"
#include "editor/EditorProperty.h"
#include "engine/SwEngine.h"
#include "engine/SwEngineView.h"
#include "prefs/SwPrefsHelp.h"

JPref_NavOptions* JPref_NavOptions::instance = nullptr;

const JPref_NavOptions::Row JPref_NavOptions::rows[numRows] = {
    { EditorProperty::navigationColour, 0, "color of navigation footswitches" },
    { EditorProperty::navigationActivation, SwEngine::activationFunction, "activation footswitch (" },
    { EditorProperty::navigationGoUp, SwEngine::goUpFunction, "footswitch for \"go up\" action (" },
    { EditorProperty::navigationBack, SwEngine::backFunction, "footswitch for \"go backward\" action (" },
    { EditorProperty::navigationForward, SwEngine::forwardFunction, "footswitch for \"go forward\" action (" },
    // The list's next and previous come in this order on the page, crossed with their numbers.
    { EditorProperty::navigationNext, SwEngine::nextFunction, "footswitch for \"next patch #\" action (" },
    { EditorProperty::navigationPrevious, SwEngine::previousFunction, "footswitch for \"previous patch #\" action (" },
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
        instance = nullptr;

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
    const int function = getFunctionOfRow (propertyId);
    if (function == 0)
        return;

    SwEngine::getInstance (true)->setNavigationFunction (function, footswitch, function == SwEngine::activationFunction);

    if (instance != nullptr)
        instance->refresh();
}

int JPref_NavOptions::getFunctionOfRow (int propertyId)
{
    const auto* row = findRow (propertyId);
    return row != nullptr ? row->function : 0;
}

juce::String JPref_NavOptions::getRowLabel (int propertyId)
{
    const auto* row = findRow (propertyId);
    if (row == nullptr)
        return {};
    if (row->function == 0)
        return row->labelPrefix;
    return row->labelPrefix + SwEngine::getNavigationLabel (row->function) + footswitchLabelEnd;
}

juce::Array<juce::PropertyComponent*> JPref_NavOptions::createRows()
{
    // The rows are the editor's property rows of these ids (a colour row and six choice rows,
    // labelled by getRowLabel); until they exist the page shows its help text alone.
    juce::Array<juce::PropertyComponent*> created;
    return created;
}

/*
 * Handles the work that every editor property row shares. Each selection getter looks up the
 * editor without creating it and yields null when there is none. reportChange hands the row's id
 * back to the editor. Navigation edits skip the editor: they go to the engine and then refresh
 * either the registered navigation page or the main view.
 */
#include "editor/EditorProperty.h"

#include "editor/SwEditor.h"
#include "engine/SwEngine.h"
#include "engine/SwEngineView.h"
#include "ui/SwLookAndFeel.h"

void EditorProperty::publishId (juce::Component& row) const
{
    // The id is stored on the component itself, under the look-and-feel's key, so it goes wherever
    // the row goes.
    row.getProperties().set (SwLookAndFeel::propertyIdKey, propertyId);
}

int EditorProperty::getNavigationFunction (int id)
{
    switch (id)
    {
        case navigationActivation: return SwEngine::activationFunction;
        case navigationGoUp:       return SwEngine::goUpFunction;
        case navigationBack:       return SwEngine::backFunction;
        case navigationForward:    return SwEngine::forwardFunction;
        // The page lists next before previous, crossed with the functions' numbers.
        case navigationNext:       return SwEngine::nextFunction;
        case navigationPrevious:   return SwEngine::previousFunction;
        // Zero marks a row that is not a navigation footswitch, and setNavigationFootswitch
        // returns early on it.
        default:                   return 0;
    }
}

SwEditor* EditorProperty::findEditor() { return SwEditor::getInstance (false); }

SwPatch* EditorProperty::getSelectedPatch()
{
    auto* editor = findEditor();
    return editor != nullptr ? editor->getSelectedPatch() : nullptr;
}

SwControlCfg* EditorProperty::getSelectedControl()
{
    auto* editor = findEditor();
    return editor != nullptr ? editor->getSelectedControl() : nullptr;
}

SwControlState* EditorProperty::getSelectedState()
{
    auto* editor = findEditor();
    return editor != nullptr ? editor->getSelectedState() : nullptr;
}

SwAction* EditorProperty::getSelectedAction()
{
    auto* editor = findEditor();
    return editor != nullptr ? editor->getSelectedAction() : nullptr;
}

void EditorProperty::reportChange() const
{
    if (auto* editor = findEditor())
        editor->propertyChanged (propertyId);
}

namespace
{
std::function<void()>& navigationPageRefresh()
{
    // A function-local static is built on first use, so registering works whatever order the
    // files' statics start in; it begins empty, which means no page.
    static std::function<void()> refresh;
    return refresh;
}
} // namespace

void EditorProperty::setNavigationPageRefresh (std::function<void()> refresh)
{
    navigationPageRefresh() = std::move (refresh);
}

void EditorProperty::setNavigationFootswitch (int id, int footswitch)
{
    auto* engine = SwEngine::getInstance (false);
    const int function = getNavigationFunction (id);
    if (engine == nullptr || function == 0)
        return;

    // The last argument is true only for the activation row.
    engine->setNavigationFunction (function, footswitch, id == navigationActivation);
    reportNavigationChange();
}

void EditorProperty::reportNavigationChange()
{
    // A non-empty function means the page is showing; only its refresh then runs, and the main
    // view's updateAllButtons and documentChanged are skipped here.
    if (auto& refresh = navigationPageRefresh())
    {
        refresh();
        return;
    }

    auto& view = SwEngineView::get();
    view.updateAllButtons();
    view.documentChanged();
}

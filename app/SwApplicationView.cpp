/*
 * Connects the engine's view calls to the application's windows: the main window's buttons and
 * sliders panels, the patch list, the editor, the preferences' MIDI input page and the application
 * object. Each call first looks up its target through a static instance or getInstance (false),
 * and does nothing when there is none, so the engine can call any of these whether or not that
 * window is open. The bool-returning calls report that absence as false instead. No state is kept
 * here, and every call looks its target up afresh.
 */
#include "app/SwApplicationView.h"

#include "app/JContentComponent.h"
#include "app/SwApplication.h"
#include "app/SwPatchesList.h"
#include "editor/SwEditor.h"
#include "prefs/JPref_MidiInput.h"
#include "prefs/SwPrefsDlg.h"
#include "ui/JButtonsPanel.h"
#include "ui/JSlidersPanel.h"

namespace
{
// Both helpers return null while the main content component does not exist, and each caller checks
// for that before use.
JButtonsPanel* mainButtons()
{
    auto* content = JContentComponent::instance;
    return content != nullptr ? content->getButtonsPanel() : nullptr;
}

JSlidersPanel* mainSliders()
{
    auto* content = JContentComponent::instance;
    return content != nullptr ? content->getSlidersPanel() : nullptr;
}
} // namespace

bool SwApplicationView::footswitchEvent (int id, bool pressed)
{
    auto* buttons = mainButtons();
    if (buttons == nullptr)
        return false;

    // The panel takes the press as an int, 1 for pressed and 0 for released. The false above tells
    // the caller that no main window panel received the event.
    buttons->footswitchEvent (id, pressed ? 1 : 0);
    return true;
}

bool SwApplicationView::pedalEvent (int id, int value)
{
    auto* sliders = mainSliders();
    if (sliders == nullptr)
        return false;

    sliders->pedalEvent (id, value);
    return true;
}

void SwApplicationView::updateFootswitch (int id, SwControlCfg* control)
{
    if (auto* buttons = mainButtons())
        buttons->updateFootswitch (id, control);
}

void SwApplicationView::updateAllButtons()
{
    if (auto* buttons = mainButtons())
        buttons->updateAllButtons();
}

void SwApplicationView::updateAllPedals()
{
    if (auto* sliders = mainSliders())
    {
        sliders->updateAllPedals();
        sliders->repaint();
    }
}

void SwApplicationView::repaintContent()
{
    if (auto* content = JContentComponent::instance)
        content->repaint();
}

bool SwApplicationView::selectPatchRow (int index)
{
    // false tells the caller that no patch list exists and no row was selected.
    auto* list = SwPatchesList::getInstance (false);
    if (list == nullptr)
        return false;

    list->goToRow (index);
    return true;
}

void SwApplicationView::refreshPatchList()
{
    if (auto* list = SwPatchesList::getInstance (false))
        list->refresh();
}

void SwApplicationView::showPatchRow (int index)
{
    if (auto* list = SwPatchesList::getInstance (false))
        list->scrollToEnsureRowIsOnscreen (index);
}

void SwApplicationView::setPatchListEnabled (bool enabled)
{
    if (auto* list = SwPatchesList::getInstance (false))
    {
        list->setEnabled (enabled);
        list->repaint();
    }
}

// An editor or preferences dialog counts as open exactly while its instance lookup returns
// non-null.
bool SwApplicationView::isEditorOpen() { return SwEditor::getInstance (false) != nullptr; }
bool SwApplicationView::isPreferencesOpen() { return SwPrefsDlg::getInstance (false) != nullptr; }

void SwApplicationView::collectClipboardLinksToPatch (int patchNumber, LinkReport& report)
{
    if (auto* editor = SwEditor::getInstance (false))
        editor->collectClipboardLinksToPatch (patchNumber, report);
}

void SwApplicationView::collectClipboardActionsOnPatch (SwPatch* patch, ActionReport& report)
{
    if (auto* editor = SwEditor::getInstance (false))
        editor->collectClipboardActionsOnPatch (patch, report);
}

void SwApplicationView::collectClipboardLinksToControl (int patchNumber, int controlId, LinkReport& report)
{
    if (auto* editor = SwEditor::getInstance (false))
        editor->collectClipboardLinksToControl (patchNumber, controlId, report);
}

void SwApplicationView::collectClipboardActionsOnControl (SwPatch* owner, SwControlCfg* control, ActionReport& report)
{
    if (auto* editor = SwEditor::getInstance (false))
        editor->collectClipboardActionsOnControl (owner, control, report);
}

void SwApplicationView::applyClipboardDependencies (LinkReport& links, ActionReport& actions)
{
    if (auto* editor = SwEditor::getInstance (false))
        editor->applyClipboardDependencies (links, actions);
}

void SwApplicationView::patchRemoved (const SwPatch* patch, int index)
{
    if (auto* editor = SwEditor::getInstance (false))
        editor->patchRemoved (patch, index);
}

void SwApplicationView::midiPageFootswitchEvent (int id, bool pressed)
{
    // The MIDI input page has its own buttons and sliders panels, apart from the main window's.
    // Both the page and its panel must exist, or the event is dropped.
    if (auto* page = JPref_MidiInput::instance)
        if (auto* buttons = page->getButtonsPanel())
            buttons->footswitchEvent (id, pressed ? 1 : 0);
}

void SwApplicationView::midiPagePedalEvent (int id, int value)
{
    if (auto* page = JPref_MidiInput::instance)
        if (auto* sliders = page->getSlidersPanel())
            sliders->pedalEvent (id, value);
}

void SwApplicationView::learnStep (bool isController, int number)
{
    if (auto* page = JPref_MidiInput::instance)
        page->learnStep (isController, number);
}

void SwApplicationView::parseDump (const juce::uint8* data, int size)
{
    if (auto* page = JPref_MidiInput::instance)
        page->parseDump (data, size);
}

juce::String SwApplicationView::getApplicationName()
{
    // Without a JUCE application object, the name comes from the base view's own
    // getApplicationName.
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        return app->getApplicationName();
    return SwEngineView::getApplicationName();
}

void SwApplicationView::markDocumentChanged()
{
    // Marks the change through the application, and is skipped when there is no SwApplication
    // instance.
    if (auto* app = SwApplication::getInstance())
        app->documentChanged();
}

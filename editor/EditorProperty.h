#pragma once

#include "engine/SwPropertyIds.h"

#include <functional>

namespace juce
{
class Component;
}

class SwAction;
class SwControlCfg;
class SwControlState;
class SwEditor;
class SwPatch;

/** The common base of the editor's property rows: the id of the field a row edits.
    A row derives from it and from a juce::PropertyComponent, and publishes its id among the
    component's properties, where the look-and-feel reads it. Rows are deleted through their
    PropertyComponent, never through this base.

    A row keeps no pointer to what it edits: each read and write asks the editor for its
    current selection, or the engine for the navigation set-up. Looking the editor up never
    creates it, so a row without an editor finds nothing to edit. */
class EditorProperty : public SwPropertyIds
{
public:
    explicit EditorProperty (int id) : propertyId (id) {}

    /** 1 to 53, one per editable field. */
    const int propertyId;

    /** The navigation function a navigation footswitch row serves: 44 activation (1),
        45 go up (2), 46 go backward (3), 47 go forward (4), 48 next patch (6), 49 previous
        patch (5); 0 for any other id. */
    static int getNavigationFunction (int id);

    /** A navigation footswitch row's edit: the footswitch (1..10, or -1 for none) serves the
        row's function from now on (the activation footswitch with the rearrangement of the
        others), and the views follow. Nothing for an id of another row. */
    static void setNavigationFootswitch (int id, int footswitch);

    /** The navigation page, while it shows, refreshes its rows, the main window's
        footswitches and the document's changed mark after every navigation edit; without it
        the main window and the document follow alone. An empty function removes the page. */
    static void setNavigationPageRefresh (std::function<void()> refresh);

protected:
    ~EditorProperty() = default;

    /** Called by each row's constructor, once its component exists: the look-and-feel draws
        the row's label by this id. */
    void publishId (juce::Component& row) const;

    /** The editor that exists, or null. */
    static SwEditor* findEditor();

    // What the editor shows now; null when there is no editor or nothing is selected.
    static SwPatch* getSelectedPatch();
    static SwControlCfg* getSelectedControl();
    static SwControlState* getSelectedState();
    static SwAction* getSelectedAction();

    /** The selected action when it is of the class that holds the field; null otherwise. */
    template <typename ActionClass>
    static ActionClass* getSelectedActionAs()
    {
        return dynamic_cast<ActionClass*> (getSelectedAction());
    }

    /** After a write: the editor refreshes what shows the field and marks the document
        changed. */
    void reportChange() const;

    /** After a write to the navigation set-up: the navigation page, the main window's
        footswitches and the document's changed mark follow. */
    static void reportNavigationChange();
};

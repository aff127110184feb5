#pragma once

#include "app/SwApplicationView.h"
#include "editor/EPC_Choice.h"
#include "editor/EPC_Color.h"
#include "editor/EPC_Text.h"
#include "editor/EditorProperty.h"
#include "editor/JEditorActions.h"
#include "editor/JEditorContentComponent.h"
#include "editor/JEditorControls.h"
#include "editor/JEditorPatches.h"
#include "editor/JEditorStates.h"
#include "editor/SwEditor.h"
#include "editor/SwEditorList.h"
#include "engine/EngineTestHelpers.h"
#include "engine/SwAction.h"
#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwPatch.h"
#include "support/EngineRig.h"
#include "support/ScriptedQuestions.h"
#include "ui/SwLookAndFeel.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace edtest
{
using enginetest::addLink;

/** The application's view of the windows, counting what the editor reports as changed. */
class CountingView : public SwApplicationView
{
public:
    CountingView() { SwEngineView::set (this); }
    ~CountingView() override { SwEngineView::set (nullptr); }

    void markDocumentChanged() override { ++changes; }

    int changes = 0;
};

/** An action that does nothing, with a value to tell copies apart. */
class PlainAction : public SwAction
{
public:
    explicit PlainAction (int v = 0) : SwAction ("plain"), value (v) {}
    void perform (juce::uint8) override {}
    SwAction* clone() const override { return new PlainAction (*this); }
    int value;
};

/** The label and property id of each row a property panel holds, in order. */
inline std::vector<std::pair<juce::String, int>> rowsOf (juce::Component& panel)
{
    std::vector<std::pair<juce::String, int>> rows;
    std::function<void (juce::Component&)> walk = [&] (juce::Component& c) {
        for (auto* child : c.getChildren())
        {
            if (auto* row = dynamic_cast<juce::PropertyComponent*> (child))
            {
                if (auto* property = dynamic_cast<EditorProperty*> (row))
                    rows.emplace_back (row->getName(), property->propertyId);
                continue;
            }
            walk (*child);
        }
    };
    walk (panel);
    return rows;
}

/** The first row of the panel, to tell a rebuilt panel from the one before. */
inline juce::PropertyComponent* firstRowOf (juce::Component& panel)
{
    for (auto* child : panel.getChildren())
    {
        if (auto* row = dynamic_cast<juce::PropertyComponent*> (child))
            return row;
        if (auto* found = firstRowOf (*child))
            return found;
    }
    return nullptr;
}

/** The row of the panel with the property id, or null. */
inline juce::PropertyComponent* rowWithId (juce::Component& panel, int id)
{
    for (auto* child : panel.getChildren())
    {
        if (auto* property = dynamic_cast<EditorProperty*> (child); property != nullptr && property->propertyId == id)
            return dynamic_cast<juce::PropertyComponent*> (child);
        if (dynamic_cast<juce::PropertyComponent*> (child) == nullptr)
            if (auto* found = rowWithId (*child, id))
                return found;
    }
    return nullptr;
}

/** Edits the text row as a user does: the text typed into its editor (which keeps to the
    row's limits), then committed. Without a window the tests end the edit themselves. */
inline void typeInto (juce::PropertyComponent* row, const juce::String& text)
{
    auto* textRow = dynamic_cast<EPC_Text*> (row);
    ASSERT_NE (textRow, nullptr);
    auto& label = textRow->getLabel();
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->selectAll();
    editor->insertTextAtCaret (text);
    label.hideEditor (false);
}

/** The texts a choice row offers, separators as "". */
inline juce::StringArray choicesOf (juce::PropertyComponent* row)
{
    auto* choice = dynamic_cast<EPC_Choice*> (row);
    return choice != nullptr ? choice->getChoices() : juce::StringArray();
}

/** The item shown by a choice row; "" for none. */
inline juce::String shownIn (juce::PropertyComponent* row)
{
    auto* choice = dynamic_cast<EPC_Choice*> (row);
    return choice != nullptr ? choice->getComboBox().getText() : juce::String();
}

/** Picks the item of a choice row as a user does in its box. */
inline void choose (juce::PropertyComponent* row, const juce::String& text)
{
    auto* choice = dynamic_cast<EPC_Choice*> (row);
    ASSERT_NE (choice, nullptr);
    const int index = choice->getChoices().indexOf (text);
    ASSERT_GE (index, 0) << text;
    choice->getComboBox().setSelectedId (index + 1, juce::sendNotificationSync);
}

/** The menu's items joined by "|": "id text", with a "-" before a disabled one and " ticked"
    after a ticked one; "---" for a separator. */
inline juce::String itemsOf (const juce::PopupMenu& menu)
{
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.add (item.isSeparator ? juce::String ("---")
                                    : (item.isEnabled ? "" : "-") + juce::String (item.itemID) + " " + item.text
                                          + (item.isTicked ? " ticked" : ""));
    }
    return items.joinIntoString ("|");
}

/** A fresh engine and document, the application's view installed, questions answered from a
    script, and no editor left behind. */
class EditorTest : public ::testing::Test
{
protected:
    ~EditorTest() override
    {
        SwEditor::setModalRun (nullptr);
        SwEditor::deleteInstance();
        SwLookAndFeel::deleteInstance();
    }

    SwEngine& engine() { return *rig.engine; }

    /** Appends patches named "P1".. so that the document holds count patches ("Untitled" first). */
    void addPatches (int count)
    {
        enginetest::fillPatches (engine(), count);
    }

    /** A control with the number of blank states, placed in the patch under the id. */
    static SwControlCfg* addControl (SwPatch& patch, int id, int numStates = 1)
    {
        auto* control = new SwControlCfg();
        for (int i = 0; i < numStates; ++i)
            control->addState (new SwControlState());
        EXPECT_TRUE (patch.addControl (id, control));
        return control;
    }

    /** The editor with its window content, opened on the current patch as a run opens it,
        without the modal window. */
    SwEditor& openContent()
    {
        auto& editor = *SwEditor::getInstance (true);
        editor.createContent();
        auto& list = *editor.getList (SwEditor::patchesKind);
        list.updateContent();
        list.deselectAllRows();
        list.selectRow (engine().currentPatch);
        return editor;
    }

    /** One run of the editor in which the script stands for the user; then the editor goes,
        as after the Editor command. */
    void runEditor (std::function<void (SwEditor&)> script)
    {
        SwEditor::setModalRun ([script] (SwEditor& editor) {
            script (editor);
            return 0;
        });
        SwEditor::getInstance (true)->runEditor();
        SwEditor::setModalRun (nullptr);
        SwEditor::deleteInstance();
    }

    static JEditorContentComponent& content (SwEditor& editor) { return *editor.getContentComponent(); }

    EngineRig rig;
    CountingView view;
    ScriptedQuestions questions;
};
} // namespace edtest

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SwTargetsTable;

/** The "targets" page of the preferences: the document's output targets in a table, with
    buttons that add a target, delete the selected one or edit it in its dialog. */
class JPref_Targets : public juce::Component,
                      public juce::Button::Listener
{
public:
    JPref_Targets();
    ~JPref_Targets() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    /** "edit" and "delete" follow the selection; "new" is always enabled. */
    void setButtonsEnabled (bool enabled);

    /** "new": a target with a name of its own, selected. */
    void addTarget();
    /** "delete": the selected target, after the engine's confirmation when actions use it. */
    void deleteSelectedTarget();
    /** "edit": the selected target in its dialog. */
    void editSelectedTarget();

    SwTargetsTable& getTable() const { return *targetsTable; }
    juce::TextButton& getNewButton() const { return *newButton; }
    juce::TextButton& getDeleteButton() const { return *deleteButton; }
    juce::TextButton& getEditButton() const { return *editButton; }

    static const char* const newText;    // "new"
    static const char* const deleteText; // "delete"
    static const char* const editText;   // "edit"

private:
    std::unique_ptr<SwTargetsTable> targetsTable;
    std::unique_ptr<juce::TextButton> newButton, deleteButton, editButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JPref_Targets)
};

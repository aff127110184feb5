#pragma once

#include "editor/EditorProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

class SwControlCfg;

/** A choice row of the editor and of the navigation page (property ids 11 to 49). Its list
    depends on the document (patches, targets, states, link candidates), so every refresh
    builds the list anew, with the model value of each list position. Showing a row writes
    nothing, with one exception: a stored value that the list does not offer leaves no item
    selected until the user chooses one, but a MIDI action that names no target is given the
    first target when its row shows, so that the row and what the action sends agree.

    The base class keeps its combo box to itself, so the row shows one of its own. */
class EPC_Choice : public EditorProperty,
                   public juce::ChoicePropertyComponent
{
public:
    EPC_Choice (const juce::String& name, int propertyId);
    ~EPC_Choice() override;

    /** The model value at a list position; -1 for a position without one (a separator). */
    int getValueForIndex (int index) const;

    /** The lowest list position of the value; -1 when the list does not offer it. */
    int getIndexForValue (int fieldValue) const;

    /** Builds the list anew and selects the field's value; writes only a missing target. */
    void refresh() override;

    /** The user chose a position: its value is written to the field and the edit reported. */
    void setIndex (int newIndex) override;

    /** The list position of the field's value; -1 when the object is missing or the list
        does not offer the value. */
    int getIndex() const override;

    juce::ComboBox& getComboBox() noexcept { return comboBox; }

    // The texts of the fixed lists.
    static const char* const yesText;            // "yes"
    static const char* const noText;             // "no"
    static const char* const noCandidatesText;   // "no (n/a)"
    static const char* const isLinkedText;       // "no (is linked)"
    static const char* const pressedText;        // "pressed"
    static const char* const releasedText;       // "released"
    static const char* const higherInLevelText;  // "higher in level"
    static const char* const lastVisitedText;    // "last visited"
    static const char* const nextVisitedText;    // "next visited"
    static const char* const previousInListText; // "previous in list"
    static const char* const nextInListText;     // "next in list"
    static const char* const itemSeparator;      // " - "
    static const char* const thisPatchSuffix;    // " (this)"
    static const char* const muteText;           // "mute"
    static const char* const unmuteText;         // "unmute"
    static const char* const oneByteText;        // "1 byte"
    static const char* const twoBytesText;       // "2 bytes"
    static const char* const anyStateText;       // "any"
    static const char* const noFootswitchText;   // "none"
    static const char* const footswitchPrefix;   // "Footswitch "

    // The question before a control with actions becomes a link.
    static const char* const aliasTitle;         // "Converting control into a link..."
    static const char* const aliasMessageStart;  // "This control currently defines "
    static const char* const aliasMessageEnd;    // " actions.\nIf you convert ..."

    /** The levels a patch can have: 0 to maxLevel. */
    static constexpr int maxLevel = 31;

private:
    /** Fills choices and the values for the row's id (lists of this class's other file). */
    void buildList();

    void addItem (const juce::String& text, int fieldValue);
    /** A separator line; in the navigation lists it maps to "none" (-1). */
    void addSeparator (bool mapsToNone = false);
    void addNumbers (int first, int last);

    void buildAliasList();
    void buildLinkPatchList();
    void buildLinkControlList();
    void buildGoToList();
    void buildMutePatchList();
    void buildMutePedalList();
    void buildTargetList();
    void buildConditionList (int footswitch);

    /** The field of 8 bits that the id names in the selected object; null when the object is
        missing or the id names another kind of field. */
    juce::uint8* findByteField() const;

    /** The field's value; false when the object is missing. */
    bool readValue (int& fieldValue) const;

    /** Writes the value into the field; false when the object is missing or refused it. */
    bool writeValue (int fieldValue);

    /** Turning a control with actions into a link deletes them: the user confirms first. */
    static bool confirmLinking (const SwControlCfg& control);

    std::map<int, int> indexToValue;
    juce::ComboBox comboBox;
    bool comboBoxShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EPC_Choice)
};

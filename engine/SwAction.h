#pragma once

#include "engine/SwXml.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SwPatch;
class SwControlCfg;

/** Base of every action of a control state: a type name, a comment and ten footswitch
    conditions. Concrete classes perform, copy, resolve, read and write themselves. */
class SwAction
{
public:
    explicit SwAction (const juce::String& typeName);
    SwAction (const SwAction& other) = default;
    virtual ~SwAction();

    /** Turns stored patch numbers or control ids into objects after a document is read;
        true when every reference was found. */
    virtual bool resolveLinks();
    virtual bool refersToPatch (const SwPatch* patch) const;
    virtual bool refersToControl (const SwControlCfg* control) const;

    /** The concrete class creates its element and stores it in the pointer; each level then
        adds its attributes, base first. Nothing when the pointer is null. */
    virtual void writeXml (juce::XmlElement*& element) const;

    /** Reads each level's attributes, base first; false as soon as one is missing. The
        offset is added to every patch number read. */
    virtual bool readXml (const juce::XmlElement& element, juce::uint16 patchOffset);

    /** The editor's property rows of the action, base rows first. */
    virtual void createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows);

    /** 1 pressed, 0 released, or a pedal value 0..127. */
    virtual void perform (juce::uint8 value) = 0;

    /** A new deep copy, owned by the caller. */
    virtual SwAction* clone() const = 0;

    /** Whether the action belongs to a pedal control (it scales the pedal's value) rather
        than to a footswitch control. */
    virtual bool isPedalAction() const { return false; }

    static int getConditionPropertyId (int footswitch);
    static int getFootswitchForPropertyId (int propertyId);
    void setFootswitchCondition (int footswitch, int state);
    int getFootswitchCondition (int footswitch) const;
    bool areConditionsMet() const;

    static constexpr int numConditions = 10;
    static constexpr juce::uint16 anyState = 0xFFFF;
    /** A condition: -1 any state (by default), else the index of a state. */
    static constexpr SwXml::Field conditionField { -1, 255, -1 };

    static const char* const commentAttribute; // "comment"

    // The rows every action has: its comment and its conditions.
    static const char* const commentLabel;          // "comment"
    static const char* const conditionLabelPrefix;  // "perform if state of fs "
    static const char* const conditionLabelSuffix;  // " is"
    static constexpr int maxCommentLength = 1024;
    static constexpr int commentRowHeight = 75;
    // Prepared once for writing: a name given as text is looked up in a shared pool at every use.
    static const juce::Identifier commentAttributeId;
    /** "fs_cond__1" .. "fs_cond__9", "fs_cond_10". */
    static juce::String getConditionAttribute (int footswitch);
    /** The same names prepared for writing; footswitch 1..10. */
    static const juce::Identifier& getConditionAttributeId (int footswitch);

    juce::String typeName;
    juce::String comment;
    juce::uint16 conditions[numConditions];
};

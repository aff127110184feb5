#pragma once

#include "engine/SwXml.h"

#include <juce_core/juce_core.h>

#include <map>

class SwControlCfg;

/** A patch: controls by id (1..10 footswitches, 11 and 12 expression pedals). */
class SwPatch
{
public:
    SwPatch();
    SwPatch (const SwPatch& other);
    SwPatch& operator= (const SwPatch& other);
    virtual ~SwPatch();

    void removeAllControls();

    /** Stores the control under the id and takes ownership; true when stored. A null
        control, or an id already in use, leaves the patch unchanged and returns false
        (the caller then keeps ownership). */
    bool addControl (int id, SwControlCfg* control);

    /** Deletes the control and removes its entry; nothing when it is not in the patch. */
    void removeControl (SwControlCfg* control);

    juce::uint16 countControls (int id) const;
    static bool isFootswitchId (int id);
    static bool isPedalId (int id);

    SwControlCfg* getControl (int id) const;
    SwControlCfg* getControlAt (int position, int& id) const;
    juce::int16 indexOfControl (const SwControlCfg* control) const;
    int getControlId (const SwControlCfg* control) const;
    static juce::String getKindName (int id);

    void moveControlToFreeFootswitch (int id);
    void moveControl (int from, int to);

    /** A new "patch" element with its "item" children; the caller owns it. */
    juce::XmlElement* createXml() const;
    bool readXml (const juce::XmlElement& element, juce::uint16 patchOffset);

    static constexpr int firstFootswitchId = 1;
    static constexpr int lastFootswitchId = 10;
    static constexpr int firstPedalId = 11;
    static constexpr int lastPedalId = 12;
    /** A control's id; 0, which fails the read, when absent or out of range. */
    static constexpr SwXml::Field idField { firstFootswitchId, lastPedalId, 0 };
    static constexpr juce::uint32 defaultColour = 0xFFE3E3E3;

    static const char* const xmlTag;         // "patch"
    static const char* const itemTag;        // "item"
    static const char* const nameAttribute;  // "name"
    static const char* const levelAttribute; // "level"
    static const char* const colourAttribute; // "color"
    static const char* const commentAttribute; // "comment"
    static const char* const idAttribute;    // "id"
    // Prepared once for writing: a name given as text is looked up in a shared pool at every use.
    static const juce::Identifier xmlTagId;
    static const juce::Identifier itemTagId;
    static const juce::Identifier nameAttributeId;
    static const juce::Identifier levelAttributeId;
    static const juce::Identifier colourAttributeId;
    static const juce::Identifier commentAttributeId;
    static const juce::Identifier idAttributeId;
    static const char* const footswitchKindName; // "footswitch"
    static const char* const pedalKindName;      // "expression pedal"

    juce::String name { "Untitled" };
    juce::uint8 level = 0;
    std::map<int, SwControlCfg*> controls; // owned
    juce::uint32 colour = defaultColour;
    juce::String comment;
};

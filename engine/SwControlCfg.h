#pragma once

#include "engine/SwPatch.h"
#include "engine/SwXml.h"

#include <juce_core/juce_core.h>

#include <vector>

class SwControlState;

/** One footswitch or pedal control of a patch: its states, or a link to a control of
    another patch. Whatever reads or performs a control follows its links to the
    effective control. */
class SwControlCfg
{
public:
    SwControlCfg();
    SwControlCfg (const SwControlCfg& other);
    SwControlCfg& operator= (const SwControlCfg& other);
    virtual ~SwControlCfg();

    void removeAllStates();
    void addDefaultState();
    /** Appends an owned state and returns its index; a null state, or one beyond maxStates,
        is refused: the caller keeps it and the result is 0xFFFF. */
    juce::uint16 addState (SwControlState* state);
    void removeState (SwControlState* state);
    void swapStates (int a, int b);
    juce::int16 indexOfState (const SwControlState* state) const;

    std::vector<SwControlState*>& getOwnStates() { return states; }
    const std::vector<SwControlState*>& getOwnStates() const { return states; }

    /** The own states; for a linked control with a target, the target's own states. */
    const std::vector<SwControlState*>& getStates() const;

    /** The control at the end of the link chain. A chain that loops back acts as an
        unresolved link: the control stands for itself. Found once after the links change,
        not at every use. */
    SwControlCfg* getEffectiveControl();
    const SwControlCfg* getEffectiveControl() const;

    /** Every control finds the end of its chain again at its next use. The link operations
        and the reader call it; so must whatever sets the link fields directly. */
    static void linksChanged();

    const juce::String& getLabel1() const;
    const juce::String& getLabel2() const;
    juce::uint32 getColour() const;
    SwControlState* getCurrentState() const;
    int getCurrentStateIndex() const;
    int getNumStates() const;
    SwControlState* getState (int index) const;
    bool isMuted() const;
    juce::uint8 getCurrentValue() const;

    void setCurrentStateIndex (int index);
    bool isConditionSource() const;

    void handleEvent (int id, juce::uint8 value);
    void setMuted (bool shouldBeMuted);
    void applyInitialValue();
    void applyInitialState();

    void setLinked (bool shouldBeLinked);
    void setLinkPatch (int patchIndex);
    void setLinkControl (int id);
    bool resolveLink();
    juce::uint16 getLinkPatchIndex() const;
    int getLinkControlId() const;

    /** Adds the item's attributes after "id" (which the patch writes), then its states. */
    void writeXml (juce::XmlElement& item) const;

    /** Reads the item after "id". An unlinked item without states gets one blank state; an
        item with more than maxStates states fails. */
    bool readXml (bool isFootswitch, const juce::XmlElement& item, juce::uint16 patchOffset);

    static constexpr juce::uint32 defaultColour = 0xFFFFFFFF;

    /** The id of the linked control, -1 when it cannot be found; 0 by default. */
    static constexpr SwXml::Field linkControlField { -1, SwPatch::lastPedalId, 0 };

    /** A control cannot usefully hold more states than its 8-bit state index can name. */
    static constexpr int maxStates = 256;

    static const char* const label1Attribute;        // "label1"
    static const char* const label2Attribute;        // "label2"
    static const char* const oldLabel1Attribute;     // "label" (documents of version 1)
    static const char* const oldLabel2Attribute;     // "target" (documents of version 1)
    static const char* const colourAttribute;        // "color"
    static const char* const initStateAttribute;     // "init_state"
    static const char* const initValueAttribute;     // "init_value"
    static const char* const linkedAttribute;        // "linked"
    static const char* const linkPatchAttribute;     // "link_patch"
    static const char* const linkControlAttribute;   // "link_control"
    static const char* const stateAffectsActionsAttribute; // "state_affects_actions"
    // Prepared once for writing: a name given as text is looked up in a shared pool at every use.
    static const juce::Identifier label1AttributeId;
    static const juce::Identifier label2AttributeId;
    static const juce::Identifier colourAttributeId;
    static const juce::Identifier initStateAttributeId;
    static const juce::Identifier initValueAttributeId;
    static const juce::Identifier linkedAttributeId;
    static const juce::Identifier linkPatchAttributeId;
    static const juce::Identifier linkControlAttributeId;
    static const juce::Identifier stateAffectsActionsAttributeId;

    juce::String label1, label2;
    juce::uint32 colour = defaultColour;
    std::vector<SwControlState*> states; // owned
    juce::uint8 currentState = 0;
    juce::uint8 initState = 0;
    bool stateAffectsActions = false;
    juce::uint8 initValue = 0;
    juce::uint8 currentValue = 0;
    bool muted = false;
    bool linked = false;

    // A link is read as numbers and resolved into pointers after the whole document is read.
    juce::uint16 linkPatchNumber = 0;
    int linkControlId = 0;
    SwPatch* linkPatch = nullptr;
    SwControlCfg* linkControl = nullptr;

private:
    const SwControlCfg* findChainEnd() const;
    bool hasKnownEnd() const;
    void keepEnd (const SwControlCfg* end, bool loops) const;

    // The end of the chain as last found, valid while no link has changed since and this
    // control's own link is the one it was found from.
    static juce::uint32 linkGeneration;
    mutable const SwControlCfg* chainEnd = nullptr;
    mutable bool chainLoops = false;
    mutable juce::uint32 endGeneration = 0;
    mutable bool endOfLinked = false;
    mutable const SwControlCfg* endOfLinkControl = nullptr;
    mutable juce::uint32 walkMark = 0;
};

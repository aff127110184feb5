#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class SwAction;

/** One state of a control: a label, a colour and the actions performed in order. */
class SwControlState
{
public:
    SwControlState();
    SwControlState (const SwControlState& other);
    SwControlState& operator= (const SwControlState& other);
    virtual ~SwControlState();

    void removeAllActions();
    void removeAction (SwAction* action);
    SwAction* getAction (int index) const;
    void swapActions (int a, int b);

    /** Each action whose footswitch conditions hold performs the value, in list order. */
    void perform (juce::uint8 value);

    juce::XmlElement* createXml() const;
    bool readXml (bool isFootswitch, const juce::XmlElement& element, juce::uint16 patchOffset);

    static constexpr juce::uint32 defaultColour = 0xFFFFFFFF;

    static const char* const xmlTag;           // "state"
    static const char* const labelAttribute;   // "label"
    static const char* const colourAttribute;  // "color"
    // Prepared once for writing: a name given as text is looked up in a shared pool at every use.
    static const juce::Identifier xmlTagId;
    static const juce::Identifier labelAttributeId;
    static const juce::Identifier colourAttributeId;

    juce::String label;
    juce::uint32 colour = defaultColour;
    std::vector<SwAction*> actions; // owned
};

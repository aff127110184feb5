#pragma once

#include "engine/SwaMidi.h"

/** Base of the two control-change actions. */
class SwamControlChange : public SwaMidi
{
public:
    explicit SwamControlChange (const juce::String& typeName);
    SwamControlChange (const SwamControlChange&) = default;

    void writeXml (juce::XmlElement*& element) const override;
    bool readXml (const juce::XmlElement& element, juce::uint16 patchOffset) override;
    void createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows) override;

    static const char* const typeNameText; // "midi control change"
    static const char* const controllerAttribute; // "controller"
    static const char* const controllerLabel;     // "change controller"
    // Prepared once for writing: a name given as text is looked up in a shared pool at every use.
    static const juce::Identifier controllerAttributeId;

    juce::uint8 controller = 0;
};

#pragma once

#include "engine/SwExecutionStage.h"
#include "engine/SwaMidi.h"

/** Footswitch: sends the channel-mode message reset all controllers (controller 121) at the press or the release. */
class SwamResetControllers : public SwaMidi, public SwExecutionStage
{
public:
    SwamResetControllers();
    SwamResetControllers (const SwamResetControllers&) = default;

    void writeXml (juce::XmlElement*& element) const override;
    bool readXml (const juce::XmlElement& element, juce::uint16 patchOffset) override;
    void createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows) override;
    void perform (juce::uint8 value) override;
    SwAction* clone() const override;

    static const char* const typeNameText; // "midi reset all controllers"
    static const char* const xmlTag; // "rac"
    // Prepared once for writing: a name given as text is looked up in a shared pool at every use.
    static const juce::Identifier xmlTagId;
};

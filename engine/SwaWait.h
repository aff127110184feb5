#pragma once

#include "engine/SwAction.h"
#include "engine/SwExecutionStage.h"

/** Footswitch: holds up the following actions of the state for a number of milliseconds. */
class SwaWait : public SwAction, public SwExecutionStage
{
public:
    SwaWait();
    SwaWait (const SwaWait&) = default;

    void writeXml (juce::XmlElement*& element) const override;
    bool readXml (const juce::XmlElement& element, juce::uint16 patchOffset) override;
    void createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows) override;
    void perform (juce::uint8 value) override;
    SwAction* clone() const override;

    /** Limited to 0..maxDelay. */
    void setDelay (int milliseconds);

    static constexpr int maxDelay = 9999;
    static const char* const typeNameText; // "wait"
    static const char* const xmlTag;         // "wait"
    static const char* const delayAttribute; // "delay"
    // Prepared once for writing: a name given as text is looked up in a shared pool at every use.
    static const juce::Identifier xmlTagId;
    static const juce::Identifier delayAttributeId;

    juce::uint16 delay = 0;
};

/*
 * Declares the footswitch system-exclusive action, which adds an execution stage to the sequence
 * base and reports a datum size of zero.
 */
#pragma once

#include "engine/SwExecutionStage.h"
#include "engine/SwamSysEx.h"

/** Footswitch: sends a fixed system-exclusive message at the press or the release. */
class SwamSysExFixed : public SwamSysEx, public SwExecutionStage
{
public:
    SwamSysExFixed();
    SwamSysExFixed (const SwamSysExFixed&) = default;

    void writeXml (juce::XmlElement*& element) const override;
    bool readXml (const juce::XmlElement& element, juce::uint16 patchOffset) override;
    void createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows) override;
    void perform (juce::uint8 value) override;
    SwAction* clone() const override;
    /* Always zero, matching the size readXml sets before parsing. */
    int getDatumSize() const override { return 0; }
};

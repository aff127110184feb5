#pragma once

#include "engine/SwXml.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Mixin of the footswitch actions that act either on the press (stage 1) or on the
    release (stage 0). */
class SwExecutionStage
{
public:
    SwExecutionStage() = default;
    SwExecutionStage (const SwExecutionStage&) = default;
    virtual ~SwExecutionStage();

    virtual void writeXml (juce::XmlElement*& element) const;
    virtual bool readXml (const juce::XmlElement& element, juce::uint16 patchOffset);
    virtual void createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows);

    /** The event value (its low 8 bits) is the one this action acts on. */
    bool isStage (juce::uint8 value) const { return value == stage; }

    static const char* const stageAttribute; // "stage"
    static const char* const performWhenLabel; // "perform when"
    // Prepared once for writing: a name given as text is looked up in a shared pool at every use.
    static const juce::Identifier stageAttributeId;

    juce::uint8 stage = 1;

    /** 1 on the press (by default), 0 on the release. */
    static constexpr SwXml::Field stageField { 0, 1, 1 };
};

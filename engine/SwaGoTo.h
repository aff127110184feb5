#pragma once

#include "engine/SwaPatch.h"

/** Footswitch: at the release, makes a patch current or follows a navigation function. */
class SwaGoTo : public SwaPatch
{
public:
    SwaGoTo();
    SwaGoTo (const SwaGoTo&) = default;

    void writeXml (juce::XmlElement*& element) const override;
    void createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows) override;
    void perform (juce::uint8 value) override;
    SwAction* clone() const override;

    static const char* const typeNameText; // "go to patch"
    static const char* const patchLabel;   // "select patch"
    static const char* const xmlTag; // "goto"
    // Prepared once for writing: a name given as text is looked up in a shared pool at every use.
    static const juce::Identifier xmlTagId;
};

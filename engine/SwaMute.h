#pragma once

#include "engine/SwPatch.h"
#include "engine/SwaPatch.h"

class SwControlCfg;

/** Footswitch: at the release, mutes or unmutes a pedal control of a patch. */
class SwaMute : public SwaPatch
{
public:
    SwaMute();
    SwaMute (const SwaMute&) = default;

    bool resolveLinks() override;
    bool refersToControl (const SwControlCfg* control) const override;
    void writeXml (juce::XmlElement*& element) const override;
    bool readXml (const juce::XmlElement& element, juce::uint16 patchOffset) override;
    void createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows) override;
    void perform (juce::uint8 value) override;
    SwAction* clone() const override;
    void setPatchNumber (int number) override;

    /** The patch's control under `pedal` when it is a pedal control, also after its links are
        followed; null otherwise, and the mute then has no effect and is reported as a broken
        reference when a document is read. */
    SwControlCfg* getPedalControl() const;

    static const char* const typeNameText; // "mute expression pedal"
    static const char* const patchLabel;   // "pedal belongs to patch"
    static const char* const pedalLabel;   // "pedal is"
    static const char* const switchLabel;  // "action"
    static const char* const xmlTag;          // "mute"
    static const char* const pedalAttribute;  // "pedal"
    static const char* const switchAttribute; // "switch"
    // Prepared once for writing: a name given as text is looked up in a shared pool at every use.
    static const juce::Identifier xmlTagId;
    static const juce::Identifier pedalAttributeId;
    static const juce::Identifier switchAttributeId;

    int pedal = -1;
    juce::uint8 switchValue = 1;

    /** A pedal's id, or -1 for none (by default); 1 mutes (by default), 0 unmutes. */
    static constexpr SwXml::Field pedalField { -1, SwPatch::lastPedalId, -1 };
    static constexpr SwXml::Field switchField { 0, 1, 1 };
};

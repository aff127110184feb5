#pragma once

#include "engine/SwAction.h"

/** Base of the actions that refer to a patch: go-to and mute. */
class SwaPatch : public SwAction
{
public:
    explicit SwaPatch (const juce::String& typeName);
    SwaPatch (const SwaPatch&) = default;

    bool resolveLinks() override;
    bool refersToPatch (const SwPatch* patch) const override;
    void writeXml (juce::XmlElement*& element) const override;
    bool readXml (const juce::XmlElement& element, juce::uint16 patchOffset) override;

    /** Stores the number (16 bits) and resolves it. */
    virtual void setPatchNumber (int number);

    /** A pseudo-number unchanged; otherwise the current index of the patch; the number read
        while the patch is unresolved; 0 when the patch is no longer in the document. */
    juce::uint16 getPatchNumber() const;

    static bool isPseudoNumber (int number) { return number >= firstPseudoNumber && number <= 0xFFFF; }

    static constexpr int firstPseudoNumber = 65531;
    static const char* const patchAttribute; // "patch"
    // Prepared once for writing: a name given as text is looked up in a shared pool at every use.
    static const juce::Identifier patchAttributeId;

    juce::uint16 patchNumber = 0;
    SwPatch* patch = nullptr;
};

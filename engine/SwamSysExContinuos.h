#pragma once

#include "engine/SwamSysEx.h"

/** Pedal: sends a system-exclusive message whose variable datum is the scaled pedal value. */
class SwamSysExContinuos : public SwamSysEx
{
public:
    SwamSysExContinuos();
    SwamSysExContinuos (const SwamSysExContinuos& other);

    void writeXml (juce::XmlElement*& element) const override;
    bool readXml (const juce::XmlElement& element, juce::uint16 patchOffset) override;
    void createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows) override;
    void perform (juce::uint8 value) override;
    SwAction* clone() const override;
    bool isPedalAction() const override { return true; }
    int getDatumSize() const override { return holder.datumSize; }

    /** Accepts 1 or 2 only (the sequence is parsed again with it); false when refused. */
    bool setDatumSize (int size);
    void setMinValue (int value);
    void setMaxValue (int value);

    /** The largest datum value a datum of the given size can carry (127 or 16383). */
    static int getDatumLimit (int datumSize);

    /** No datum (by default), or one of one or two bytes. */
    static constexpr SwXml::Field datumSizeField { 0, 2, 0 };

    static const char* const datumSizeLabel;     // "size of variable data"
    static const char* const datumSizeAttribute; // "datum_size"
    static const char* const minValueAttribute;  // "min_value"
    static const char* const maxValueAttribute;  // "max_value"
    // Prepared once for writing: a name given as text is looked up in a shared pool at every use.
    static const juce::Identifier datumSizeAttributeId;
    static const juce::Identifier minValueAttributeId;
    static const juce::Identifier maxValueAttributeId;

    juce::uint16 minValue = 0;
    juce::uint16 maxValue = 127;
    juce::uint16 lastSentValue = 0;
};

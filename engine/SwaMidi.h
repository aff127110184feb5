#pragma once

#include "engine/SwAction.h"
#include "engine/SwXml.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

/** Base of every MIDI action: the name of the target its messages go to. */
class SwaMidi : public SwAction
{
public:
    explicit SwaMidi (const juce::String& typeName);
    SwaMidi (const SwaMidi&) = default;

    void writeXml (juce::XmlElement*& element) const override;
    bool readXml (const juce::XmlElement& element, juce::uint16 patchOffset) override;
    void createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows) override;

    /** The target's output device and channel; "" and 0 when the target is missing or its
        channel is not a MIDI channel 1..16. */
    void getTargetOutput (juce::String& deviceName, int& channel) const;

    /** x = (max - min) * (value / 127.0) + min, rounded up only when the fraction is above 0.5. */
    static int scalePedalValue (int minValue, int maxValue, int pedalValue);

    /** Continuous actions resend an unchanged value only while initialising after a load
        and while the editor is open. */
    static bool isRepeatAllowed();

    /** A data byte as MIDI can carry it (0..127). */
    static int toDataByte (int value);

    /** A message a device reads as it was meant: a status byte, then data bytes of 7 bits
        (system exclusive between F0 and F7). A data byte of 80 or more would be read as the
        status of another message. */
    static bool isWellFormed (const juce::MidiMessage& message);

    /** The largest value of a MIDI data byte. */
    static constexpr int maxDataByte = 127;
    static constexpr juce::uint8 sysExEnd = 0xF7;
    /** A field that a data byte carries, by default 0; the maximum of a range, by default the top. */
    static constexpr SwXml::Field dataByteField { 0, maxDataByte, 0 };
    static constexpr SwXml::Field topDataByteField { 0, maxDataByte, maxDataByte };

    static const char* const targetAttribute;  // "target"
    // Prepared once for writing: a name given as text is looked up in a shared pool at every use.
    static const juce::Identifier targetAttributeId;
    static const char* const deviceAttribute;  // "device" (documents of version 1)
    static const char* const channelAttribute; // "channel" (documents of version 1)
    static const char* const newTargetName;    // "???"
    static const char* const targetLabel;      // "send message to"
    // The labels of the minimum and maximum of the actions that scale a pedal.
    static const char* const minimumValueLabel; // "minimum value"
    static const char* const maximumValueLabel; // "maximum value"

    juce::String targetName { newTargetName };

protected:
    /** Reads the target: "target", or in documents of version 1 "device" and "channel"
        (any channel when the action has none). */
    bool readTarget (const juce::XmlElement& element, bool withChannel);

    /** Sends a message built for the target's channel; false when nothing was handed over
        (no target, no device, no valid channel). */
    bool sendToTarget (const std::function<juce::MidiMessage (int channel)>& buildMessage);
};

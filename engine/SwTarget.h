#pragma once

#include "engine/SwXml.h"

#include <juce_core/juce_core.h>

#include <list>

class SwaMidi;

/** A named destination of MIDI actions: an output device and a channel. */
class SwTarget
{
public:
    SwTarget (const juce::String& name, const juce::String& output, juce::uint8 channel);

    /** Renames the target and every action that uses it (surveyed afresh first). */
    void setName (const juce::String& newName);

    /** Removes and deletes every action of the document that uses the target (surveyed afresh first). */
    void deleteUserActions();

    juce::XmlElement* createXml() const;
    bool readXml (const juce::XmlElement& element);

    static const char* const xmlTag;           // "target"
    static const char* const nameAttribute;    // "name"
    static const char* const outputAttribute;  // "output"
    static const char* const channelAttribute; // "channel"

    juce::String name;
    juce::String output;
    juce::uint8 channel = 1;

    /** A MIDI channel, 1 by default. */
    static constexpr SwXml::Field channelField { 1, 16, 1 };
    bool available = false;
    std::list<SwaMidi*> users; // not owned; valid right after a usage survey
};

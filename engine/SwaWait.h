#pragma once

#include "engine/SwAction.h"
#include "engine/SwExecutionStage.h"

#include <functional>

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

    /** How a wait passes its time. By default the calling thread sleeps until the millisecond
        counter has moved on by the delay. */
    using WaitFunction = std::function<void (int milliseconds)>;

    /** Installs another way for waits to pass their time (one that need not sleep, for fuzz
        targets and tests); an empty function puts sleeping back. Install it while no state is
        being performed. Returns the function it replaces. */
    static WaitFunction setWaitFunction (WaitFunction function);

    static constexpr int maxDelay = 9999;
    /** A file cannot hold up the pedalboard longer than the editor allows. */
    static constexpr SwXml::Field delayField { 0, maxDelay, 0 };
    static const char* const typeNameText; // "wait"
    static const char* const delayLabel;   // "delay time [msec]"
    static const char* const xmlTag;         // "wait"
    static const char* const delayAttribute; // "delay"
    // Prepared once for writing: a name given as text is looked up in a shared pool at every use.
    static const juce::Identifier xmlTagId;
    static const juce::Identifier delayAttributeId;

    juce::uint16 delay = 0;
};

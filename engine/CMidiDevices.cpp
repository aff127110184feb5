#include "engine/CMidiDevices.h"

namespace
{
/** Identifier of the first device listed under the name; empty when none. An empty name
    never matches a device. */
juce::String firstIdentifierOf (const juce::Array<CMidiPortInfo>& present, const juce::String& name)
{
    if (name.isEmpty())
        return {};

    for (const auto& device : present)
        if (device.name == name)
            return device.identifier;
    return {};
}

// Only inputs run; outputs send at once and need no starting or stopping.
void startPort (CMidiInputPort& input) { input.start(); }
void stopPort (CMidiInputPort& input) { input.stop(); }
void startPort (CMidiOutputPort&) {}
void stopPort (CMidiOutputPort&) {}

// An output that failed to write is dead behind its handle even when the system lists the
// device under the same identifier again; an input has no such sign.
bool hasFailed (const CMidiInputPort&) { return false; }
bool hasFailed (const CMidiOutputPort& output) { return output.hasFailed(); }

template <typename Call>
void tellListeners (const juce::Array<CMidiDevices::Listener*>& listeners, Call&& call)
{
    // Over a copy, so a listener may remove itself or another while being told.
    const auto current = listeners;
    for (auto* listener : current)
        if (listeners.contains (listener))
            call (*listener);
}

/** One update of inputs or outputs; true when a device was closed or opened. */
template <typename OpenMap, typename List, typename Open, typename Closed, typename Opened>
bool updateDevices (const juce::StringArray& wanted, OpenMap& open, List&& list, Open&& openPort,
                    Closed&& toldClosed, Opened&& toldOpened)
{
    // With nothing wanted (as in the destructor) the system need not be asked.
    const auto present = wanted.isEmpty() ? juce::Array<CMidiPortInfo>() : list();
    bool changed = false;

    // A device is kept only while wanted, still the first listed under its name and working:
    // one unplugged and plugged in again between two rescans has a new identifier, or fails
    // to write where the system gives it its old one, and the old handle is dead. It opens
    // again below, in the same update.
    for (auto it = open.begin(); it != open.end();)
    {
        const auto& name = it->first;
        if (wanted.contains (name) && firstIdentifierOf (present, name) == it->second.identifier
            && ! hasFailed (*it->second.port))
        {
            ++it;
            continue;
        }

        toldClosed (name);
        stopPort (*it->second.port);
        it = open.erase (it);
        changed = true;
    }

    for (const auto& name : wanted)
    {
        if (open.find (name) != open.end())
            continue;

        const auto identifier = firstIdentifierOf (present, name);
        if (identifier.isEmpty())
            continue;

        // A device that fails to open stays waiting and is tried again at the next update.
        if (auto port = openPort (identifier))
        {
            auto* opened = port.get();
            auto& entry = open[name];
            entry.identifier = identifier;
            entry.port = std::move (port);
            startPort (*opened);
            toldOpened (name, opened);
            changed = true;
        }
    }

    return changed;
}
} // namespace

CMidiDevices::CMidiDevices (juce::MidiInputCallback* callbackToUse) : callback (callbackToUse)
{
    startTimer (rescanPeriodMs);
}

CMidiDevices::~CMidiDevices()
{
    stopTimer();
    wantedInputs.clear();
    wantedOutputs.clear();
    updateInputs();
    updateOutputs();
}

void CMidiDevices::addWantedInput (const juce::String& name) { wantedInputs.addIfNotAlreadyThere (name); }

void CMidiDevices::removeWantedInput (const juce::String& name) { wantedInputs.removeString (name); }

void CMidiDevices::clearWantedInputs() { wantedInputs.clear(); }

void CMidiDevices::addWantedOutput (const juce::String& name) { wantedOutputs.addIfNotAlreadyThere (name); }

void CMidiDevices::removeWantedOutput (const juce::String& name) { wantedOutputs.removeString (name); }

void CMidiDevices::clearWantedOutputs() { wantedOutputs.clear(); }

void CMidiDevices::updateInputs()
{
    auto ports = CMidiPorts::getCurrentShared();
    const bool changed = updateDevices (
        wantedInputs, openInputs,
        [&] { return ports->getInputDevices(); },
        [&] (const juce::String& identifier) { return ports->openInput (identifier, callback); },
        [this] (const juce::String& name) { tellListeners (listeners, [&] (Listener& l) { l.midiInputClosed (name); }); },
        [this] (const juce::String& name, CMidiInputPort* input)
        { tellListeners (listeners, [&] (Listener& l) { l.midiInputOpened (name, input); }); });

    if (changed)
        sendChangeMessage();
}

void CMidiDevices::updateOutputs()
{
    auto ports = CMidiPorts::getCurrentShared();
    const bool changed = updateDevices (
        wantedOutputs, openOutputs,
        [&] { return ports->getOutputDevices(); },
        [&] (const juce::String& identifier) { return ports->openOutput (identifier); },
        [this] (const juce::String& name) { tellListeners (listeners, [&] (Listener& l) { l.midiOutputClosed (name); }); },
        [this] (const juce::String& name, CMidiOutputPort* output)
        { tellListeners (listeners, [&] (Listener& l) { l.midiOutputOpened (name, output); }); });

    if (changed)
        sendChangeMessage();
}

void CMidiDevices::timerCallback()
{
    updateInputs();
    updateOutputs();
}

CMidiInputPort* CMidiDevices::getOpenInput (const juce::String& name) const
{
    const auto it = openInputs.find (name);
    return it == openInputs.end() ? nullptr : it->second.port.get();
}

CMidiOutputPort* CMidiDevices::getOpenOutput (const juce::String& name) const
{
    const auto it = openOutputs.find (name);
    return it == openOutputs.end() ? nullptr : it->second.port.get();
}

bool CMidiDevices::hasInputDevices() const { return ! CMidiPorts::getCurrent().getInputDevices().isEmpty(); }

bool CMidiDevices::hasOutputDevices() const { return ! CMidiPorts::getCurrent().getOutputDevices().isEmpty(); }

void CMidiDevices::sendAllNotesOff (const juce::String& outputName, int channel)
{
    if (channel < 1 || channel > 16)
        return;

    if (auto* output = getOpenOutput (outputName))
        output->sendMessageNow (juce::MidiMessage::allNotesOff (channel));
}

void CMidiDevices::addListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }

void CMidiDevices::removeListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

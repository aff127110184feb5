#include "app/JSlidersPanel.h"

#include "engine/SwEngine.h"
#include "engine/SwPatch.h"

JSlidersPanel::JSlidersPanel() = default;

JSlidersPanel::~JSlidersPanel() = default;

void JSlidersPanel::pedalEvent (int id, int value)
{
    if (! SwPatch::isPedalId (id))
        return;

    // A slider reports its change asynchronously, so the pedal's actions always run on the
    // message thread, after the MIDI thread has let go of the message-manager lock.
    const auto pedalValue = (juce::uint8) juce::jlimit (0, 127, value);
    juce::Component::SafePointer<JSlidersPanel> panel (this);
    juce::MessageManager::callAsync ([panel, id, pedalValue]
    {
        if (panel == nullptr)
            return;
        if (auto* engine = SwEngine::getInstance (false))
            engine->handlePedal (id, pedalValue);
    });
}

void JSlidersPanel::updateAllPedals() { repaint(); }

#include "prefs/JPref_MidiInput.h"

#include "app/JButtonsPanel.h"
#include "app/JSlidersPanel.h"

JPref_MidiInput* JPref_MidiInput::instance = nullptr;

JPref_MidiInput::JPref_MidiInput() { instance = this; }

JPref_MidiInput::~JPref_MidiInput()
{
    if (instance == this)
        instance = nullptr;
}

// Learning and the dump are built with the page itself.
void JPref_MidiInput::learnStep (bool, int) {}

void JPref_MidiInput::parseDump (const juce::uint8*, int) {}

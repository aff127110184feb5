#pragma once

#include "support/EngineRig.h"
#include "support/MidiTestUtils.h"

#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwEngineView.h"
#include "engine/SwPatch.h"
#include "engine/SwaGoTo.h"
#include "engine/SwamCCContinuos.h"
#include "engine/SwamNote.h"

#include <vector>

namespace enginetest
{
/** Appends a patch to the engine's document. */
inline SwPatch* addPatch (SwEngine& engine, const juce::String& name = "P", int level = 0)
{
    auto* patch = new SwPatch();
    patch->name = name;
    patch->level = (juce::uint8) level;
    engine.addPatch (patch);
    return patch;
}

/** Appends patches until the document holds that many. */
inline void fillPatches (SwEngine& engine, int count)
{
    while (engine.getNumPatches() < count)
        addPatch (engine, "P" + juce::String (engine.getNumPatches()));
}

/** A control with one empty state under the id. */
inline SwControlCfg* addControl (SwPatch& patch, int id)
{
    auto* control = new SwControlCfg();
    control->addDefaultState();
    EXPECT_TRUE (patch.addControl (id, control));
    return control;
}

/** A control in the patch under the id, linked to the control of the target patch. */
inline SwControlCfg* addLink (SwPatch& patch, int id, int targetPatch, int targetId)
{
    auto* link = new SwControlCfg();
    link->linked = true;
    link->linkPatchNumber = (juce::uint16) targetPatch;
    link->linkControlId = targetId;
    EXPECT_TRUE (patch.addControl (id, link));
    EXPECT_TRUE (link->resolveLink());
    return link;
}

/** A footswitch whose press and release play a note on the target. */
inline SwControlCfg* addNoteFootswitch (SwPatch& patch, int id, const juce::String& target, int note)
{
    auto* control = addControl (patch, id);
    auto* action = new SwamNote();
    action->targetName = target;
    action->noteNumber = (juce::uint8) note;
    control->getOwnStates()[0]->actions.push_back (action);
    return control;
}

/** A pedal that sends its value as the given controller to the target. */
inline SwControlCfg* addCCPedal (SwPatch& patch, int id, const juce::String& target, int controller)
{
    auto* control = addControl (patch, id);
    auto* action = new SwamCCContinuos();
    action->targetName = target;
    action->controller = (juce::uint8) controller;
    control->getOwnStates()[0]->actions.push_back (action);
    return control;
}

/** A footswitch whose release goes to the given patch number. */
inline SwControlCfg* addGoToFootswitch (SwPatch& patch, int id, int patchNumber)
{
    auto* control = addControl (patch, id);
    auto* action = new SwaGoTo();
    action->setPatchNumber (patchNumber);
    control->getOwnStates()[0]->actions.push_back (action);
    return control;
}

inline juce::MidiMessage sysEx (const std::vector<juce::uint8>& bytes)
{
    return juce::MidiMessage (bytes.data(), (int) bytes.size());
}

/** A bank reply of the FCB1010 with the given bank byte, 8 bytes long (9 with padding). */
inline juce::MidiMessage bankReply (int bank, bool nineBytes = false)
{
    std::vector<juce::uint8> bytes { 0xF0, 0x00, 0x20, 0x32, 0x01, 0x0C, (juce::uint8) bank };
    if (nineBytes)
        bytes.push_back (0x00);
    bytes.push_back (0xF7);
    return sysEx (bytes);
}

/** The MIDI preferences page as the engine sees it, recording learning steps, dumps and what
    its own buttons and sliders get. Installed as the engine's view for its lifetime. */
class RecordingMidiPage : public SwEngineView
{
public:
    RecordingMidiPage() { SwEngineView::set (this); }
    ~RecordingMidiPage() override { SwEngineView::set (nullptr); }

    void midiPageFootswitchEvent (int id, bool pressed) override
    {
        log.add ("fs" + juce::String (id) + (pressed ? " down" : " up"));
    }

    void midiPagePedalEvent (int id, int value) override { log.add ("ep" + juce::String (id) + "=" + juce::String (value)); }

    void learnStep (bool isController, int number) override
    {
        log.add ((isController ? "learn cc " : "learn note ") + juce::String (number));
    }

    void parseDump (const juce::uint8* data, int size) override
    {
        log.add ("dump " + juce::String (size) + (data != nullptr && data[0] == 0xF0 ? "" : " bad"));
    }

    juce::StringArray log;
};
} // namespace enginetest

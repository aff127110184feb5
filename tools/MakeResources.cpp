// Writes the application image and the example documents kept in resources/:
//
//     solewise_make_resources <resources folder>
//
// The examples are built through the engine's own model and saved by the program's own
// document writer, so they are exactly what the program itself would save.

#include "engine/CVirtualMidiPorts.h"
#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwDocumentFile.h"
#include "engine/SwEngine.h"
#include "engine/SwPatch.h"
#include "engine/SwTarget.h"
#include "engine/SwaGoTo.h"
#include "engine/SwaMute.h"
#include "engine/SwaWait.h"
#include "engine/SwamAllNotesOff.h"
#include "engine/SwamCCContinuos.h"
#include "engine/SwamCCFixed.h"
#include "engine/SwamChannelPressure.h"
#include "engine/SwamNote.h"
#include "engine/SwamProgramChange.h"
#include "engine/SwamSysExContinuos.h"
#include "engine/SwamSysExFixed.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

namespace
{
//==============================================================================
// Building blocks.

constexpr juce::uint8 atPress = 1;
constexpr juce::uint8 atRelease = 0;

SwPatch* addPatch (SwEngine& engine, const juce::String& name, juce::uint32 colour, int level = 0,
                   const juce::String& comment = {})
{
    auto* patch = new SwPatch();
    patch->name = name;
    patch->colour = colour;
    patch->level = (juce::uint8) level;
    patch->comment = comment;
    engine.addPatch (patch);
    engine.addColour (&engine.patchColours, colour);
    return patch;
}

juce::String addTarget (SwEngine& engine, const juce::String& name, const juce::String& device, int channel)
{
    auto* target = engine.getTarget (engine.addTarget());
    target->name = name;
    target->output = device;
    target->channel = (juce::uint8) channel;
    return name;
}

SwControlState* state (const juce::String& label = {}, juce::uint32 colour = SwControlState::defaultColour)
{
    auto* s = new SwControlState();
    s->label = label;
    s->colour = colour;
    return s;
}

/** A control with the labels and the states given. */
SwControlCfg* addControl (SwEngine& engine, SwPatch& patch, int id, const juce::String& label1, const juce::String& label2,
                          juce::uint32 colour, std::initializer_list<SwControlState*> states)
{
    auto* control = new SwControlCfg();
    control->label1 = label1;
    control->label2 = label2;
    control->colour = colour;
    for (auto* s : states)
        control->addState (s);
    patch.addControl (id, control);
    engine.addColour (&engine.controlColours, colour);
    for (auto* s : states)
        engine.addColour (&engine.stateColours, s->colour);
    return control;
}

template <class Action>
Action* add (SwControlState* s, Action* action)
{
    s->actions.push_back (action);
    return action;
}

SwamProgramChange* programChange (const juce::String& target, int program, juce::uint8 stage = atPress)
{
    auto* a = new SwamProgramChange();
    a->targetName = target;
    a->program = (juce::uint8) program;
    a->stage = stage;
    return a;
}

SwamCCFixed* controlChange (const juce::String& target, int controller, int value, juce::uint8 stage = atPress)
{
    auto* a = new SwamCCFixed();
    a->targetName = target;
    a->controller = (juce::uint8) controller;
    a->value = (juce::uint8) value;
    a->stage = stage;
    return a;
}

SwamCCContinuos* pedalControl (const juce::String& target, int controller, int minValue = 0, int maxValue = 127)
{
    auto* a = new SwamCCContinuos();
    a->targetName = target;
    a->controller = (juce::uint8) controller;
    a->minValue = (juce::uint8) minValue;
    a->maxValue = (juce::uint8) maxValue;
    return a;
}

SwamNote* note (const juce::String& target, int number, int velocity = 100)
{
    auto* a = new SwamNote();
    a->targetName = target;
    a->noteNumber = (juce::uint8) number;
    a->velocity = (juce::uint8) velocity;
    return a;
}

SwamSysExFixed* sysEx (const juce::String& target, const juce::String& sequence, juce::uint8 stage = atPress)
{
    auto* a = new SwamSysExFixed();
    a->targetName = target;
    a->stage = stage;
    if (! a->holder.setSequence (sequence))
        std::fprintf (stderr, "bad sequence: %s\n", sequence.toRawUTF8());
    return a;
}

/** A system-exclusive message whose "*" carries the pedal's value scaled into min..max. */
SwamSysExContinuos* pedalSysEx (const juce::String& target, const juce::String& sequence, int datumSize,
                                int minValue, int maxValue)
{
    auto* a = new SwamSysExContinuos();
    a->targetName = target;
    a->setDatumSize (datumSize);
    if (! a->holder.setSequence (sequence))
        std::fprintf (stderr, "bad sequence: %s\n", sequence.toRawUTF8());
    a->setMinValue (minValue);
    a->setMaxValue (maxValue);
    return a;
}

SwamChannelPressure* pressure (const juce::String& target, int minValue, int maxValue)
{
    auto* a = new SwamChannelPressure();
    a->targetName = target;
    a->minValue = (juce::uint8) minValue;
    a->maxValue = (juce::uint8) maxValue;
    return a;
}

SwaGoTo* goTo (int patchNumber)
{
    auto* a = new SwaGoTo();
    a->setPatchNumber (patchNumber);
    return a;
}

SwaMute* mute (int patchNumber, int pedal, bool muted)
{
    auto* a = new SwaMute();
    a->setPatchNumber (patchNumber);
    a->pedal = pedal;
    a->switchValue = muted ? 1 : 0;
    return a;
}

SwaWait* wait (int milliseconds)
{
    auto* a = new SwaWait();
    a->setDelay (milliseconds);
    return a;
}

SwamAllNotesOff* allNotesOff (const juce::String& target)
{
    auto* a = new SwamAllNotesOff();
    a->targetName = target;
    return a;
}

/** A control linked to a control of another patch: it shares that control's states. */
void addLink (SwPatch& patch, int id, int linkedPatch, int linkedId)
{
    auto* control = new SwControlCfg();
    patch.addControl (id, control);
    control->setLinked (true);
    control->setLinkPatch (linkedPatch);
    control->setLinkControl (linkedId);
}

constexpr int nextInList = 65531;

constexpr juce::uint32 red = 0xffd03030, green = 0xff30b040, blue = 0xff3070d0, amber = 0xffe0a020,
                       purple = 0xff8050c0, teal = 0xff30a0a0, grey = 0xffa0a0a0, white = 0xffffffff;

//==============================================================================
// The three examples.

/** A first set: three sounds of a multi-effect, an effect switched on and off, and the two
    pedals on volume and wah. */
void buildExample (SwEngine& engine)
{
    const auto fx = addTarget (engine, "Multi-FX", "USB MIDI Interface", 1);

    const char* names[] = { "Clean", "Crunch", "Lead" };
    const juce::uint32 colours[] = { 0xff5a8fd8, 0xffe0a040, 0xffd05050 };

    for (int i = 0; i < 3; ++i)
    {
        auto* patch = addPatch (engine, names[i], colours[i], 0,
                                "Footswitches 1 to 3 choose the sound, 4 switches the delay, 5 goes to the next patch.");

        for (int fs = 1; fs <= 3; ++fs)
        {
            auto* s = state ({}, fs - 1 == i ? green : white);
            add (s, programChange (fx, 10 * i + fs - 1));
            addControl (engine, *patch, fs, names[fs - 1], "program " + juce::String (10 * i + fs - 1), colours[fs - 1], { s });
        }

        // Two states, each named after what its press does; the release moves on to the other.
        auto* on = state ("Delay on", green);
        add (on, controlChange (fx, 28, 127));
        auto* off = state ("Delay off", grey);
        add (off, controlChange (fx, 28, 0));
        addControl (engine, *patch, 4, "Delay", "on / off", teal, { on, off });

        auto* next = state();
        add (next, goTo (nextInList));
        addControl (engine, *patch, 5, "Next", "patch", white, { next });

        auto* volume = state();
        add (volume, pedalControl (fx, 7));
        addControl (engine, *patch, 11, "Volume", {}, white, { volume });

        auto* wah = state();
        add (wah, pedalControl (fx, 11, 20, 110));
        addControl (engine, *patch, 12, "Wah", {}, white, { wah });
    }
}

/** Everything at once: several targets, patches on levels with go-to and navigation, linked
    controls, a footswitch whose action depends on another footswitch's state, system exclusive
    with a checksum and with a pedal datum, pedal mutes, waits and notes. */
void buildComplex (SwEngine& engine)
{
    const auto guitar = addTarget (engine, "Guitar rig", "USB MIDI Interface", 1);
    const auto synth = addTarget (engine, "Synth", "USB MIDI Interface", 2);
    const auto looper = addTarget (engine, "Looper", "Looper MIDI", 16);

    engine.setNavigationColour (0xff00c0ff);

    // Level 0: the song list; level 1: the parts of each song.
    auto* songs = addPatch (engine, "Songs", 0xff404040, 0, "Choose a song; each song's parts lie one level below.");
    auto* songA = addPatch (engine, "Song A - verse", blue, 1);
    auto* songAChorus = addPatch (engine, "Song A - chorus", 0xff5080e0, 1);
    auto* songB = addPatch (engine, "Song B - intro", purple, 1, "A pad under the guitar, its brightness on pedal 2.");
    auto* songBSolo = addPatch (engine, "Song B - solo", red, 1);

    // The song list: a footswitch per song.
    {
        auto* a = state ({}, blue);
        add (a, goTo (1));
        addControl (engine, *songs, 1, "Song A", {}, blue, { a });

        auto* b = state ({}, purple);
        add (b, goTo (3));
        addControl (engine, *songs, 2, "Song B", {}, purple, { b });

        // Everything silent before the show: a system-exclusive reset with its checksum.
        auto* reset = state ({}, red);
        add (reset, sysEx (synth, "41 10 42 12 $ 40 00 7F 00 ="));
        add (reset, allNotesOff (synth));
        addControl (engine, *songs, 3, "Reset", "synth", red, { reset });
    }

    // Song A, verse: the guitar sound, the looper on footswitch 6, the chorus on footswitch 5.
    {
        auto* sound = state ({}, green);
        add (sound, programChange (guitar, 4));
        add (sound, controlChange (guitar, 80, 0));
        addControl (engine, *songA, 1, "Verse", "sound", green, { sound });

        auto* record = state ("Record", red);
        add (record, note (looper, 36));
        auto* play = state ("Play", green);
        add (play, note (looper, 37));
        auto* stop = state ("Stop", grey);
        add (stop, note (looper, 38));
        addControl (engine, *songA, 6, "Looper", {}, amber, { record, play, stop });

        auto* chorus = state();
        add (chorus, goTo (2));
        addControl (engine, *songA, 5, "Chorus", {}, white, { chorus });

        auto* volume = state();
        add (volume, pedalControl (guitar, 7));
        addControl (engine, *songA, 11, "Volume", {}, white, { volume });
    }

    // Song A, chorus: the same looper (a link: both patches share its state) and a boost that
    // only acts while the looper plays.
    {
        addLink (*songAChorus, 6, 1, 6);

        auto* boost = state ({}, amber);
        add (boost, programChange (guitar, 5));
        // While the looper plays, its footswitch stands on "Stop".
        auto* onlyWhilePlaying = add (boost, controlChange (guitar, 80, 127));
        onlyWhilePlaying->setFootswitchCondition (6, 2);
        onlyWhilePlaying->comment = "only while the looper plays";
        addControl (engine, *songAChorus, 1, "Chorus", "boost when looping", amber, { boost });

        auto* back = state();
        add (back, goTo (1));
        addControl (engine, *songAChorus, 5, "Verse", {}, white, { back });

        // The volume pedal of the verse, shared.
        addLink (*songAChorus, 11, 1, 11);
    }

    // Song B, intro: a pad on the synth whose filter follows pedal 2 through system exclusive,
    // and the solo two steps later after a short wait.
    {
        auto* pad = state ({}, purple);
        add (pad, programChange (synth, 48));
        add (pad, note (synth, 48, 90));
        addControl (engine, *songB, 1, "Pad", "C3", purple, { pad });

        auto* brightness = state();
        add (brightness, pedalSysEx (synth, "43 10 4C 02 01 0C *", 1, 20, 110));
        addControl (engine, *songB, 12, "Brightness", "pad filter", white, { brightness });

        auto* swell = state();
        add (swell, pressure (synth, 0, 100));
        addControl (engine, *songB, 11, "Swell", {}, white, { swell });

        auto* toSolo = state ({}, red);
        add (toSolo, allNotesOff (synth));
        add (toSolo, wait (250));
        add (toSolo, goTo (4));
        addControl (engine, *songB, 5, "Solo", "stops the pad", red, { toSolo });
    }

    // Song B, solo: pedal 1 on the wah, which footswitch 2 mutes and unmutes.
    {
        auto* lead = state ({}, red);
        add (lead, programChange (guitar, 9));
        addControl (engine, *songBSolo, 1, "Lead", {}, red, { lead });

        auto* wahOff = state ("Wah off", grey);
        add (wahOff, mute (4, 11, true));
        add (wahOff, controlChange (guitar, 43, 0, atRelease));
        auto* wahOn = state ("Wah on", green);
        add (wahOn, mute (4, 11, false));
        add (wahOn, controlChange (guitar, 43, 127, atRelease));
        addControl (engine, *songBSolo, 2, "Wah", "off / on", teal, { wahOff, wahOn });

        auto* wah = state();
        add (wah, pedalControl (guitar, 4));
        addControl (engine, *songBSolo, 11, "Wah", {}, white, { wah });
        songBSolo->getControl (11)->initValue = 64;

        auto* backToIntro = state();
        add (backToIntro, goTo (3));
        addControl (engine, *songBSolo, 5, "Intro", {}, white, { backToIntro });
    }
}

/** Sounds of a workstation synthesiser: bank select and program change for each sound, a
    split of two parts, and the pedals on expression and on a filter through system
    exclusive with a two-byte datum. */
void buildMotifSounds (SwEngine& engine)
{
    const auto part1 = addTarget (engine, "Synth part 1", "Workstation", 1);
    const auto part2 = addTarget (engine, "Synth part 2", "Workstation", 2);

    struct Sound { const char* name; int bankMsb, bankLsb, program; juce::uint32 colour; };
    const Sound sounds[] = {
        { "Grand piano", 63, 0, 0, 0xffe8e0c8 },
        { "Electric piano", 63, 0, 5, 0xffd0a060 },
        { "Strings", 63, 2, 48, 0xff70a0d0 },
        { "Brass", 63, 3, 61, 0xffe0c040 },
        { "Organ", 63, 1, 17, 0xffb05030 },
    };

    auto* sounds1 = addPatch (engine, "Sounds", 0xff303848, 0, "One footswitch per sound on part 1.");

    for (int i = 0; i < 5; ++i)
    {
        const auto& sound = sounds[i];
        auto* s = state ({}, sound.colour);
        add (s, controlChange (part1, 0, sound.bankMsb));
        add (s, controlChange (part1, 32, sound.bankLsb));
        add (s, programChange (part1, sound.program));
        addControl (engine, *sounds1, i + 1, sound.name, {}, sound.colour, { s });
    }

    auto* expression = state();
    add (expression, pedalControl (part1, 11));
    addControl (engine, *sounds1, 11, "Expression", {}, white, { expression });

    auto* cutoff = state();
    add (cutoff, pedalSysEx (part1, "43 10 7F 03 37 00 *", 2, 0, 1023));
    addControl (engine, *sounds1, 12, "Cutoff", "part 1", white, { cutoff });

    auto* toSplit = state();
    add (toSplit, goTo (1));
    // Footswitch 10 is kept for the navigation mode.
    addControl (engine, *sounds1, 9, "Split", "piano / strings", white, { toSplit });

    // A split: piano on part 1, strings on part 2; footswitch 1 holds a low note of the strings.
    auto* split = addPatch (engine, "Piano / strings", 0xff5070a0, 0);
    {
        auto* both = state ({}, green);
        add (both, controlChange (part1, 0, 63));
        add (both, programChange (part1, 0));
        add (both, controlChange (part2, 0, 63));
        add (both, controlChange (part2, 32, 2));
        add (both, programChange (part2, 48));
        addControl (engine, *split, 2, "Load", "split", green, { both });

        auto* hold = state ({}, blue);
        add (hold, note (part2, 36, 80));
        addControl (engine, *split, 1, "Low C", "strings", blue, { hold });

        auto* strings = state();
        add (strings, pedalControl (part2, 7));
        addControl (engine, *split, 11, "Strings", "volume", white, { strings });

        auto* back = state();
        add (back, goTo (0));
        addControl (engine, *split, 9, "Sounds", {}, white, { back });
    }
}

bool writeExample (SwEngine& engine, void (*build) (SwEngine&), const juce::File& file)
{
    engine.reset (true, true, true);
    engine.newDocument();
    // The new document's "Untitled" patch gives way to the example's own.
    engine.reset (true, true, false);
    build (engine);
    engine.goToPatch (0, true);

    const auto result = SwDocumentFile::save (file);
    if (result.failed())
    {
        std::fprintf (stderr, "%s\n", result.getErrorMessage().toRawUTF8());
        return false;
    }

    // What the program writes, it must read back.
    const auto check = SwDocumentFile::load (file, false);
    if (check.failed())
        std::fprintf (stderr, "%s: %s\n", file.getFullPathName().toRawUTF8(), check.getErrorMessage().toRawUTF8());
    return check.wasOk();
}

//==============================================================================
/** The application image: a foot controller seen from above, two rows of footswitches with
    their lights and an expression pedal, on a transparent ground. */
juce::Image drawApplicationImage()
{
    juce::Image image (juce::Image::ARGB, 128, 128, true);
    juce::Graphics g (image);

    const juce::Rectangle<float> body (6.0f, 24.0f, 116.0f, 84.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4f57), body.getX(), body.getY(),
                                             juce::Colour (0xff1c1e22), body.getX(), body.getBottom(), false));
    g.fillRoundedRectangle (body, 12.0f);
    g.setColour (juce::Colour (0xff0c0d0f));
    g.drawRoundedRectangle (body.reduced (0.5f), 12.0f, 1.5f);

    // The expression pedal on the right.
    const juce::Rectangle<float> pedal (92.0f, 32.0f, 22.0f, 68.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a7078), pedal.getX(), pedal.getY(),
                                             juce::Colour (0xff30343a), pedal.getRight(), pedal.getBottom(), false));
    g.fillRoundedRectangle (pedal, 5.0f);
    g.setColour (juce::Colour (0xff22252a));
    for (int i = 0; i < 7; ++i)
        g.fillRect (pedal.getX() + 4.0f, pedal.getY() + 8.0f + 8.0f * (float) i, pedal.getWidth() - 8.0f, 2.0f);

    // Two rows of footswitches, each with its light above it.
    const juce::uint32 lights[] = { 0xff30e060, 0xff505050, 0xff505050, 0xffff4040,
                                    0xff505050, 0xff30e060, 0xff505050, 0xff505050 };
    for (int row = 0; row < 2; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            const float x = 20.0f + 20.0f * (float) column, y = 46.0f + 34.0f * (float) row;
            const auto light = juce::Colour (lights[row * 4 + column]);

            g.setColour (light);
            g.fillEllipse (x - 2.5f, y - 14.0f, 5.0f, 5.0f);

            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe8eaec), x - 4.0f, y - 4.0f,
                                                     juce::Colour (0xff8a9098), x + 6.0f, y + 8.0f, true));
            g.fillEllipse (x - 7.0f, y - 7.0f, 14.0f, 14.0f);
            g.setColour (juce::Colour (0xff202226));
            g.drawEllipse (x - 7.0f, y - 7.0f, 14.0f, 14.0f, 1.0f);
        }
    }

    // The cable that leads to the computer.
    juce::Path cable;
    cable.startNewSubPath (64.0f, 24.0f);
    cable.cubicTo (64.0f, 10.0f, 90.0f, 16.0f, 104.0f, 4.0f);
    g.setColour (juce::Colour (0xff30b040));
    g.strokePath (cable, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    return image;
}

bool writeImage (const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    if (! png.writeImageToStream (image, out))
        return false;
    return file.replaceWithData (out.getData(), out.getDataSize());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    CMidiPorts::setCurrent (std::make_shared<CVirtualMidiPorts>());

    const juce::File resources (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const auto examples = resources.getChildFile ("Solewise examples");
    examples.createDirectory();

    auto* engine = SwEngine::getInstance (true);
    bool ok = writeExample (*engine, buildExample, examples.getChildFile ("example.slw"))
              && writeExample (*engine, buildComplex, examples.getChildFile ("complex.slw"))
              && writeExample (*engine, buildMotifSounds, examples.getChildFile ("motif sounds.slw"));
    delete engine;

    ok = ok && writeImage (drawApplicationImage(), resources.getChildFile ("solewise.png"));

    CMidiPorts::setCurrent (nullptr);
    return ok ? 0 : 1;
}

// Writes and reads back two large documents and sets the times beside the floor that JUCE
// alone needs for the same file: for loading, inflating and parsing the text without building
// anything; for saving, laying out the same XML tree and compressing it.
//
//   solewise_benchmark [runs] [percent of the documents' patches, 100 by default]

#include "engine/CVirtualMidiPorts.h"
#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwDocumentFile.h"
#include "engine/SwEngine.h"
#include "engine/SwPatch.h"
#include "engine/SwTarget.h"
#include "engine/SwaGoTo.h"
#include "engine/SwaMute.h"
#include "engine/SwamCCContinuos.h"
#include "engine/SwamCCFixed.h"
#include "engine/SwamChannelPressure.h"
#include "engine/SwamNote.h"
#include "engine/SwamProgramChange.h"
#include "engine/SwamSysExContinuos.h"
#include "framework/CUserQuestions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
/** Counts what the program would ask, so that no message box can stop a timed run. */
class SilentQuestions : public CUserQuestions
{
public:
    void showMessage (Icon, const juce::String&, const juce::String&) override { ++asked; }
    bool askOkCancel (Icon, const juce::String&, const juce::String&) override { ++asked; return true; }
    bool confirmWithDependents (const juce::String&, const juce::String&, const juce::String&) override { ++asked; return true; }
    int showPopupMenu (const juce::PopupMenu&, const juce::PopupMenu::Options&) override { return 0; }

    int asked = 0;
};

const juce::String targetA = "Main synth";
const juce::String targetB = "Effects";

SwControlState* addState (SwControlCfg& control, const juce::String& label, juce::uint32 colour)
{
    auto* state = new SwControlState();
    state->label = label;
    state->colour = colour;
    control.addState (state);
    return state;
}

/** (a): many patches, each with one footswitch that changes program and goes to the next patch. */
void buildManyPatches (SwEngine& engine, int numPatches)
{
    for (int p = 0; p < numPatches; ++p)
    {
        auto* patch = new SwPatch();
        patch->name = "Song " + juce::String (p);
        patch->comment = "verse, chorus & bridge";
        engine.patches.push_back (patch);
    }

    for (int p = 0; p < numPatches; ++p)
    {
        auto* control = new SwControlCfg();
        control->label1 = "Next";
        control->label2 = "song";
        auto* state = addState (*control, "", 0xFFFFFFFF);

        auto* pc = new SwamProgramChange();
        pc->targetName = targetA;
        pc->program = (juce::uint8) (p % 128);
        state->actions.push_back (pc);

        auto* goTo = new SwaGoTo();
        goTo->setPatchNumber ((p + 1) % numPatches);
        state->actions.push_back (goTo);

        engine.patches[(size_t) p]->addControl (1, control);
    }
}

/** (b): fewer patches with all twelve controls, two states each, four actions per state. */
void buildFullPatches (SwEngine& engine, int numPatches)
{
    for (int p = 0; p < numPatches; ++p)
    {
        auto* patch = new SwPatch();
        patch->name = "Full patch " + juce::String (p);
        patch->level = (juce::uint8) (p % 4);
        patch->colour = 0xFF7B68EE;
        engine.patches.push_back (patch);
    }

    for (int p = 0; p < numPatches; ++p)
    {
        auto* patch = engine.patches[(size_t) p];

        for (int id = 1; id <= 12; ++id)
        {
            auto* control = new SwControlCfg();
            control->label1 = "Control " + juce::String (id);
            control->label2 = "of patch " + juce::String (p);
            control->colour = 0xFFFFA500;
            patch->addControl (id, control);

            for (int s = 0; s < 2; ++s)
            {
                auto* state = addState (*control, "State " + juce::String (s), s == 0 ? 0xFF00FF00 : 0xFFFF0000);

                if (SwPatch::isFootswitchId (id))
                {
                    auto* pc = new SwamProgramChange();
                    pc->targetName = targetA;
                    pc->program = (juce::uint8) ((p + id) % 128);
                    state->actions.push_back (pc);

                    auto* cc = new SwamCCFixed();
                    cc->targetName = targetB;
                    cc->controller = 64;
                    cc->value = (juce::uint8) (s * 127);
                    cc->stage = 0;
                    state->actions.push_back (cc);

                    auto* note = new SwamNote();
                    note->targetName = targetA;
                    note->noteNumber = (juce::uint8) (36 + id);
                    state->actions.push_back (note);

                    if (id == 10)
                    {
                        auto* mute = new SwaMute();
                        mute->setPatchNumber (p);
                        mute->pedal = 11;
                        mute->switchValue = (juce::uint8) (1 - s);
                        state->actions.push_back (mute);
                    }
                    else
                    {
                        auto* goTo = new SwaGoTo();
                        goTo->setPatchNumber (id == 9 ? 65535 : (p + id) % numPatches);
                        goTo->setFootswitchCondition (1, s);
                        state->actions.push_back (goTo);
                    }
                }
                else
                {
                    auto* cc = new SwamCCContinuos();
                    cc->targetName = targetA;
                    cc->controller = (juce::uint8) (id == 11 ? 7 : 11);
                    state->actions.push_back (cc);

                    auto* pressure = new SwamChannelPressure();
                    pressure->targetName = targetB;
                    pressure->minValue = 10;
                    pressure->maxValue = 100;
                    state->actions.push_back (pressure);

                    auto* sysex = new SwamSysExContinuos();
                    sysex->targetName = targetB;
                    sysex->holder.setDatumSize (1);
                    sysex->holder.setSequence ("41 10 42 12 $ 40 00 * =");
                    state->actions.push_back (sysex);

                    auto* second = new SwamCCContinuos();
                    second->targetName = targetB;
                    second->controller = 1;
                    second->comment = "expression to " + juce::String (id == 11 ? "volume" : "filter");
                    state->actions.push_back (second);
                }
            }
        }
    }
}

double timeOnce (const std::function<void()>& work)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    work();
    return juce::Time::getMillisecondCounterHiRes() - start;
}

/** The median of several runs, in milliseconds; the preparation before each run is not timed. */
double timeMedian (int runs, const std::function<void()>& work, const std::function<void()>& prepare = {})
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
    {
        if (prepare)
            prepare();
        times.push_back (timeOnce (work));
    }
    std::sort (times.begin(), times.end());
    return times[times.size() / 2];
}

bool runCase (const char* name, const std::function<void (SwEngine&)>& build, int runs, const juce::File& folder,
              SilentQuestions& questions)
{
    auto* engine = SwEngine::getInstance (true);
    engine->reset (true, true, true);

    engine->targets.push_back (new SwTarget (targetA, {}, 1));
    engine->targets.push_back (new SwTarget (targetB, {}, 2));
    build (*engine);
    engine->currentPatch = 0;

    const auto file = folder.getChildFile (juce::String (name).substring (1, 2) + ".slw");

    // Saving: the whole save against JUCE laying out the same tree and compressing the text.
    const double save = timeMedian (runs, [&] {
        if (SwDocumentFile::save (file).failed())
            std::printf ("  save failed\n");
    });

    auto buildTree = [engine] {
        auto root = std::make_unique<juce::XmlElement> (SwDocumentFile::rootTag);
        root->setAttribute (SwDocumentFile::versionAttribute, SwDocumentFile::currentVersion);
        root->addChildElement (engine->createNavigationXml());
        root->addChildElement (engine->createTargetsXml());
        root->addChildElement (engine->createPatchesXml());
        return root;
    };

    // What the model's element writers cost before anything is laid out: the share of the save
    // that the floor does not contain.
    const double treeOnly = timeMedian (runs, [&] { buildTree().reset(); });
    auto tree = buildTree();

    size_t textSize = 0;
    const double saveFloor = timeMedian (runs, [&] {
        juce::MemoryOutputStream text;
        tree->writeTo (text, juce::XmlElement::TextFormat());
        textSize = text.getDataSize();
        juce::MemoryOutputStream data;
        juce::GZIPCompressorOutputStream zlib (data, SwDocumentFile::compressionLevel);
        zlib.write (text.getData(), text.getDataSize());
        zlib.flush();
    });
    tree.reset();

    const auto expected = SwDocumentFile::createDocumentText();
    const int numPatches = engine->getNumPatches();

    // Loading: the whole load against reading, inflating and parsing the same file. Freeing the
    // document that the load replaces is left out, as the floor has nothing to free.
    questions.asked = 0;
    const double load = timeMedian (
        runs,
        [&] {
            const auto result = SwDocumentFile::load (file, false);
            if (result.failed())
                std::printf ("  load failed: %s\n", result.getErrorMessage().toRawUTF8());
        },
        [engine] { engine->reset (true, true, true); });

    const double loadFloor = timeMedian (runs, [&] {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        juce::MemoryInputStream in (data, false);
        juce::GZIPDecompressorInputStream inflater (in);
        juce::MemoryOutputStream text;
        text.writeFromInputStream (inflater, -1);
        auto root = juce::parseXML (text.toString());
        if (root == nullptr)
            std::printf ("  floor parse failed\n");
    });

    const bool same = expected == SwDocumentFile::createDocumentText() && numPatches == engine->getNumPatches();

    std::printf ("%s: %d patches, %.1f MB of text, %.1f MB on disk\n", name, numPatches, (double) textSize / 1e6,
                 (double) file.getSize() / 1e6);
    std::printf ("  load %9.1f ms   floor %9.1f ms   ratio %.2f\n", load, loadFloor, load / loadFloor);
    std::printf ("  save %9.1f ms   floor %9.1f ms   ratio %.2f   (building and freeing the XML tree alone: %.1f ms)\n",
                 save, saveFloor, save / saveFloor, treeOnly);

    if (! same)
        std::printf ("  the document read back differs from the one written\n");

    if (questions.asked != 0)
        std::printf ("  %d questions were asked while loading\n", questions.asked);

    return same && questions.asked == 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    const int runs = argc > 1 ? juce::jmax (1, juce::String (argv[1]).getIntValue()) : 3;
    const int percent = argc > 2 ? juce::jlimit (1, 100, juce::String (argv[2]).getIntValue()) : 100;
    const int many = 32767 * percent / 100;
    const int full = 2000 * percent / 100;

    // No MIDI hardware is needed: the targets have no device.
    CMidiPorts::setCurrent (std::make_shared<CVirtualMidiPorts>());
    SilentQuestions questions;
    CUserQuestions::set (&questions);

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("solewise-benchmark", "", false);
    folder.createDirectory();

    std::printf ("median of %d runs\n", runs);
    bool ok = runCase ("(a) one control per patch", [=] (SwEngine& e) { buildManyPatches (e, many); }, runs, folder, questions);
    ok = runCase ("(b) 12 controls x 2 states x 4 actions per patch", [=] (SwEngine& e) { buildFullPatches (e, full); }, runs, folder, questions) && ok;

    folder.deleteRecursively();
    delete SwEngine::getInstance (false);
    CUserQuestions::set (nullptr);
    CMidiPorts::setCurrent (nullptr);
    return ok ? 0 : 1;
}

// Writes and reads back large documents and times each save and load paired, in the same run,
// with the floor that the same bytes cost without the program's model: for loading, inflating
// the file with zlib alone, inflating it and parsing it with pugixml, and inflating and parsing
// it with JUCE; for saving, JUCE laying out the same XML tree, compressing it and writing the
// file. Each run times every floor and then the program, so that the ratios compare times taken
// under the same conditions; min, median and max are printed over the runs, and the peak
// resident memory of one load of each document beside its text size.
//
//   solewise_benchmark [runs, 3 by default] [percent of the documents' patches, 100 by default]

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
#include "engine/SwaWait.h"
#include "framework/CUserQuestions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <pugixml.hpp>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <malloc.h>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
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
    SaveAnswer askToSaveChanges (const juce::String&, const juce::String&) override { ++asked; return SaveAnswer::cancel; }
    juce::File chooseFileToOpen (const juce::String&, const juce::File&, const juce::String&) override { ++asked; return {}; }
    juce::File chooseFileToSave (const juce::String&, const juce::File&, const juce::String&, bool) override { ++asked; return {}; }
    juce::File chooseFolder (const juce::String&, const juce::File&) override { ++asked; return {}; }

    int asked = 0;
};

const juce::String targetA = "Main synth";
const juce::String targetB = "Effects";

/** Targets named as the program names its new ones, which every document of the benchmark holds. */
constexpr int numberedTargets = 2000;

SwControlState* addState (SwControlCfg& control, const juce::String& label, juce::uint32 colour)
{
    auto* state = new SwControlState();
    state->label = label;
    state->colour = colour;
    control.addState (state);
    return state;
}

void appendPatches (SwEngine& engine, int numPatches, const juce::String& prefix)
{
    for (int p = 0; p < numPatches; ++p)
    {
        auto* patch = new SwPatch();
        patch->name = prefix + juce::String (p);
        patch->comment = "verse, chorus & bridge";
        engine.patches.push_back (patch);
    }
}

/** A program change on the main target, then a go-to: the footswitch that leads a set list on. */
void addProgramChangeAndGoTo (SwControlState& state, int program, int goToPatch)
{
    auto* pc = new SwamProgramChange();
    pc->targetName = targetA;
    pc->program = (juce::uint8) (program % 128);
    state.actions.push_back (pc);

    auto* goTo = new SwaGoTo();
    goTo->setPatchNumber (goToPatch);
    state.actions.push_back (goTo);
}

/** Many patches, each with one footswitch that changes program and goes to the next patch. */
void buildManyPatches (SwEngine& engine, int numPatches)
{
    appendPatches (engine, numPatches, "Song ");

    for (int p = 0; p < numPatches; ++p)
    {
        auto* control = new SwControlCfg();
        control->label1 = "Next";
        control->label2 = "song";
        addProgramChangeAndGoTo (*addState (*control, "", 0xFFFFFFFF), p, (p + 1) % numPatches);

        engine.patches[(size_t) p]->addControl (1, control);
    }
}

/** A set list played in another order than the document's: each patch's go-to and mute reach
    a patch anywhere in the document. */
void buildShuffledSetList (SwEngine& engine, int numPatches)
{
    appendPatches (engine, numPatches, "Song ");

    std::vector<int> order ((size_t) numPatches);
    for (int p = 0; p < numPatches; ++p)
        order[(size_t) p] = p;
    std::shuffle (order.begin(), order.end(), std::mt19937 (1010));

    for (int i = 0; i < numPatches; ++i)
    {
        const int p = order[(size_t) i];
        auto* patch = engine.patches[(size_t) p];

        auto* pedal = new SwControlCfg();
        auto* cc = new SwamCCContinuos();
        cc->targetName = targetA;
        cc->controller = 7;
        addState (*pedal, "", 0xFFFFFFFF)->actions.push_back (cc);
        patch->addControl (11, pedal);

        auto* control = new SwControlCfg();
        control->label1 = "Next";
        auto* state = addState (*control, "", 0xFFFFFFFF);
        addProgramChangeAndGoTo (*state, p, order[(size_t) ((i + 1) % numPatches)]);

        auto* mute = new SwaMute();
        mute->setPatchNumber (order[(size_t) ((i + numPatches / 2) % numPatches)]);
        mute->pedal = 11;
        state->actions.push_back (mute);

        patch->addControl (1, control);
    }
}

/** Fewer patches with all twelve controls, two states each, four actions per state. */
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
                    if (! sysex->holder.setSequence ("41 10 42 12 $ 40 00 * ="))
                        std::printf ("  the sysex sequence was refused\n");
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

struct Spread
{
    double min = 0, median = 0, max = 0;
};

Spread spreadOf (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return { values.front(), values[values.size() / 2], values.back() };
}

/** One timed operation and its floors, measured in turn within each run. */
struct Paired
{
    struct Floor
    {
        const char* name;
        std::function<void()> work;
        std::vector<double> times, ratios;
    };

    std::vector<Floor> floors;
    std::function<void()> prepare, work;
    std::vector<double> times;

    void run (int runs)
    {
        for (int r = 0; r < runs; ++r)
        {
            for (auto& floor : floors)
                floor.times.push_back (timeOnce (floor.work));

            if (prepare)
                prepare();

            times.push_back (timeOnce (work));

            for (auto& floor : floors)
                floor.ratios.push_back (times.back() / floor.times.back());
        }
    }

    void print (const char* what) const
    {
        const auto own = spreadOf (times);
        std::printf ("  %-4s %-32s %9.1f %9.1f %9.1f ms\n", what, "Solewise", own.min, own.median, own.max);

        for (const auto& floor : floors)
        {
            const auto t = spreadOf (floor.times);
            std::printf ("       floor: %-25s %9.1f %9.1f %9.1f ms\n", floor.name, t.min, t.median, t.max);
        }

        for (const auto& floor : floors)
        {
            const auto q = spreadOf (floor.ratios);
            std::printf ("       ratio to %-23s %9.2f %9.2f %9.2f\n", floor.name, q.min, q.median, q.max);
        }
    }
};

juce::MemoryBlock readFile (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

/** Text in a block that grows without clearing what it adds (the system moves large blocks
    without copying them), as a well-kept reader keeps it. */
struct TextBuffer
{
    ~TextBuffer() { std::free (data); }

    char* data = nullptr;
    size_t size = 0, capacity = 0;
};

/** The whole stream inflated by zlib itself; false when it is no whole zlib stream. */
bool inflateWithZlib (const juce::MemoryBlock& compressed, TextBuffer& text)
{
    z_stream stream {};
    stream.next_in = static_cast<Bytef*> (const_cast<void*> (compressed.getData()));
    stream.avail_in = (uInt) compressed.getSize();

    if (inflateInit (&stream) != Z_OK)
        return false;

    int status = Z_OK;
    while (status == Z_OK)
    {
        if (text.size == text.capacity)
        {
            text.capacity = juce::jmax ((size_t) 1 << 20, text.capacity * 2, compressed.getSize() * 16);
            text.data = static_cast<char*> (std::realloc (text.data, text.capacity + 1));
        }

        stream.next_out = reinterpret_cast<Bytef*> (text.data + text.size);
        stream.avail_out = (uInt) (text.capacity - text.size);
        status = inflate (&stream, Z_NO_FLUSH);
        text.size = (size_t) stream.total_out;
    }

    inflateEnd (&stream);
    return status == Z_STREAM_END;
}

/** Resident memory in kB: the peak since the last reset, or the present. */
long residentKb (const char* field)
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind (field, 0) == 0)
            return std::atol (line.c_str() + std::strlen (field));
    return -1;
}

void resetPeakResident()
{
    std::ofstream ("/proc/self/clear_refs") << "5";
}

struct Result
{
    bool ok = false;
    int numPatches = 0;
    double medianLoad = 0, medianSave = 0;
};

Result runCase (const char* name, const std::function<void (SwEngine&)>& build, int runs, const juce::File& folder,
                SilentQuestions& questions)
{
    auto* engine = SwEngine::getInstance (true);
    engine->reset (true, true, true);

    engine->targets.push_back (new SwTarget (targetA, {}, 1));
    engine->targets.push_back (new SwTarget (targetB, {}, 2));
    for (int i = 1; i <= numberedTargets; ++i)
        engine->targets.push_back (new SwTarget ("target #" + juce::String (i), "Synth " + juce::String (i % 7), (juce::uint8) (1 + i % 16)));

    build (*engine);
    engine->currentPatch = 0;

    const auto file = folder.getChildFile ("document.slw");
    const auto floorFile = folder.getChildFile ("floor.slw");

    // Saving, against JUCE laying out the same tree, compressing the text and writing the file.
    auto tree = std::make_unique<juce::XmlElement> (SwDocumentFile::rootTag);
    tree->setAttribute (SwDocumentFile::versionAttribute, SwDocumentFile::currentVersion);
    tree->addChildElement (engine->createNavigationXml());
    tree->addChildElement (engine->createTargetsXml());
    tree->addChildElement (engine->createPatchesXml());

    Paired save;
    save.floors.push_back ({ "JUCE layout, zlib, file", [&] {
        juce::MemoryOutputStream text;
        tree->writeTo (text, juce::XmlElement::TextFormat());
        juce::MemoryOutputStream data;
        {
            juce::GZIPCompressorOutputStream zlib (data, SwDocumentFile::compressionLevel);
            zlib.write (text.getData(), text.getDataSize());
        }
        if (! floorFile.replaceWithData (data.getData(), data.getDataSize()))
            std::printf ("  floor save failed\n");
    }, {}, {} });
    save.work = [&] {
        if (SwDocumentFile::save (file).failed())
            std::printf ("  save failed\n");
    };
    save.run (runs);
    tree.reset();

    const auto expected = SwDocumentFile::createDocumentText();
    const int numPatches = engine->getNumPatches();
    const auto textSize = (double) expected.getNumBytesAsUTF8();

    // Loading, against reading the same file, inflating it and parsing it. Freeing the document
    // that the load replaces is left out, as the floors have nothing to free.
    Paired load;
    load.floors.push_back ({ "zlib", [&] {
        TextBuffer text;
        if (! inflateWithZlib (readFile (file), text))
            std::printf ("  inflating failed\n");
    }, {}, {} });
    load.floors.push_back ({ "zlib and pugixml", [&] {
        TextBuffer text;
        pugi::xml_document document;
        if (! inflateWithZlib (readFile (file), text) || ! document.load_buffer_inplace (text.data, text.size))
            std::printf ("  pugixml parse failed\n");
    }, {}, {} });
    load.floors.push_back ({ "JUCE (zlib and parser)", [&] {
        const auto data = readFile (file);
        juce::MemoryInputStream in (data, false);
        juce::GZIPDecompressorInputStream inflater (in);
        juce::MemoryOutputStream text;
        text.writeFromInputStream (inflater, -1);
        if (juce::parseXML (text.toString()) == nullptr)
            std::printf ("  JUCE parse failed\n");
    }, {}, {} });
    questions.asked = 0;
    load.prepare = [engine] { engine->reset (true, true, true); };
    load.work = [&] {
        const auto result = SwDocumentFile::load (file, false);
        if (result.failed())
            std::printf ("  load failed: %s\n", result.getErrorMessage().toRawUTF8());
    };
    load.run (runs);

    const bool same = expected == SwDocumentFile::createDocumentText() && numPatches == engine->getNumPatches();

    // One more load, untimed, for the memory it takes at its peak. What the document before it
    // freed goes back to the system first, or the load would reuse it unseen.
    engine->reset (true, true, true);
    malloc_trim (0);
    const auto before = residentKb ("VmRSS:");
    resetPeakResident();
    SwDocumentFile::load (file, false);
    const auto peak = residentKb ("VmHWM:");

    std::printf ("%s: %d patches, %d targets, %.1f MB of text, %.1f MB on disk\n", name, numPatches,
                 (int) engine->targets.size(), textSize / 1e6, (double) file.getSize() / 1e6);
    std::printf ("  peak resident while loading %.1f MB (%.1f MB above the %.1f MB before), %.2f times the text\n",
                 (double) peak / 1e3, (double) (peak - before) / 1e3, (double) before / 1e3,
                 (double) (peak - before) * 1e3 / textSize);
    std::printf ("  %-37s %9s %9s %9s\n", "", "min", "median", "max");
    load.print ("load");
    save.print ("save");

    if (! same)
        std::printf ("  the document read back differs from the one written\n");

    if (questions.asked != 0)
        std::printf ("  %d questions were asked while loading\n", questions.asked);

    return { same && questions.asked == 0, numPatches, spreadOf (load.times).median, spreadOf (save.times).median };
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    const int runs = argc > 1 ? juce::jmax (1, juce::String (argv[1]).getIntValue()) : 3;
    const int percent = argc > 2 ? juce::jlimit (1, 100, juce::String (argv[2]).getIntValue()) : 100;
    auto scaled = [percent] (int count) { return juce::jmax (2, count * percent / 100); };

    // No MIDI hardware is needed: the targets' devices are absent. A load applies the initial
    // states, whose waits must not sleep here.
    CMidiPorts::setCurrent (std::make_shared<CVirtualMidiPorts>());
    SilentQuestions questions;
    CUserQuestions::set (&questions);
    SwaWait::setWaitFunction ([] (int) {});

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("solewise-benchmark", "", false);
    folder.createDirectory();

    std::printf ("%d runs; each run times the floors, then Solewise\n\n", runs);
    bool ok = true;

    const int many = scaled (SwEngine::maxPatches);
    ok = runCase ("(a) one control per patch", [=] (SwEngine& e) { buildManyPatches (e, many); }, runs, folder, questions).ok && ok;

    const int full = scaled (2000);
    ok = runCase ("(b) 12 controls x 2 states x 4 actions per patch", [=] (SwEngine& e) { buildFullPatches (e, full); }, runs, folder, questions).ok && ok;

    // The time per patch of a set list whose go-tos and mutes jump far stays flat as it grows.
    std::vector<Result> setLists;
    for (const int size : { 1000, 4000, 16000, 32000 })
    {
        const int count = scaled (size);
        const auto title = "(c) set list in shuffled order, " + juce::String (count) + " patches";
        setLists.push_back (runCase (title.toRawUTF8(), [=] (SwEngine& e) { buildShuffledSetList (e, count); }, runs, folder, questions));
        ok = setLists.back().ok && ok;
    }

    std::printf ("\n(c) per patch, medians:   patches   load us/patch   save us/patch\n");
    for (const auto& r : setLists)
        std::printf ("                          %7d   %13.2f   %13.2f\n", r.numPatches, r.medianLoad * 1e3 / r.numPatches,
                     r.medianSave * 1e3 / r.numPatches);

    folder.deleteRecursively();
    delete SwEngine::getInstance (false);
    SwaWait::setWaitFunction ({});
    CUserQuestions::set (nullptr);
    CMidiPorts::setCurrent (nullptr);
    return ok ? 0 : 1;
}

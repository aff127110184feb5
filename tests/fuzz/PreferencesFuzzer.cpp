#include "FuzzSupport.h"

#include "app/SwApplication.h"
#include "editor/SwEditor.h"
#include "engine/SwPatch.h"
#include "framework/CPrefsSnapshot.h"
#include "framework/windows/CWindowPlacement.h"
#include "prefs/SwPrefsDlg.h"

// The preferences reader: the bytes of a preferences file, read at start-up into the snapshot
// by the application's own CApplication::loadPreferencesFile, whose values go where start-up
// hands them (the base's recent files and tooltips, the window states fitted into displays,
// the MIDI settings to the engine, each through the application's own function). A file that
// does not parse leaves the snapshot unloaded and is kept beside it as the damaged file; the
// engine's settings stay within their ranges; a window fitted into a display lies within it;
// and what the application writes at shutdown (CApplication::savePreferencesFile) reads back
// to the same settings.

namespace
{
/** The real application object, with its settings folder of the fuzzer's own. Its start-up
    is never run: that builds the windows. */
class FuzzApplication : public SwApplication
{
public:
    explicit FuzzApplication (const juce::File& folder) : settingsFolder (folder) {}

protected:
    juce::File getSettingsFolder() override { return settingsFolder; }

private:
    juce::File settingsFolder;
};

/** Memory rather than a disk where there is one: every write reaches the disk before it
    replaces a file, which on a disk takes longer than the rest of an input's run. */
juce::File fuzzFolderParent()
{
    const juce::File memory ("/dev/shm");
    return memory.isDirectory() ? memory : juce::File::getSpecialLocation (juce::File::tempDirectory);
}

struct PreferencesEnvironment
{
    PreferencesEnvironment()
    {
        // JUCE expects an application object only in a program made to be one.
        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
        folder.createDirectory();
        app = std::make_unique<FuzzApplication> (folder);
        file = app->getPreferencesFile();
        FUZZ_CHECK (file != juce::File(), "the preferences folder cannot be made", folder.getFullPathName());
    }

    ~PreferencesEnvironment()
    {
        app.reset();
        folder.deleteRecursively();
    }

    const juce::File folder = fuzzFolderParent().getChildFile ("solewise-fuzz-preferences-" + juce::Uuid().toString());
    std::unique_ptr<FuzzApplication> app;
    juce::File file;
};

PreferencesEnvironment*& preferencesEnvironment()
{
    static PreferencesEnvironment* instance = nullptr;
    return instance;
}

/** The engine's MIDI settings as a new engine has them. */
void resetMidiSettings (SwEngine& engine)
{
    engine.fcbOutputDevice = {};
    engine.setMidiInput ({}, 1);
    engine.setReferenceBank (0);

    for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastPedalId; ++id)
        engine.setMidiCode (id, SwEngine::noMidiCode);

    for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastFootswitchId; ++id)
        engine.setMidiCode (id, id);

    engine.setMidiCode (SwPatch::firstPedalId, 1);
    engine.setMidiCode (SwPatch::lastPedalId, 7);
}

/** The engine's MIDI settings as text, and a check that they are within their ranges. */
juce::String describeMidiSettings (const SwEngine& engine)
{
    FUZZ_CHECK (engine.midiChannel >= 1 && engine.midiChannel <= 16, "a MIDI channel outside 1..16", juce::String (engine.midiChannel));
    FUZZ_CHECK (engine.referenceBank <= SwEngine::allBanks, "a reference bank outside 0..10", juce::String (engine.referenceBank));

    juce::String text;
    text << "device [" << engine.midiInputDevice << "] fcb [" << engine.fcbOutputDevice << "] channel "
         << (int) engine.midiChannel << " bank " << (int) engine.referenceBank << " codes";

    for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastPedalId; ++id)
    {
        int held = 0;
        for (const auto& [code, control] : engine.learnedCodes)
            held += control == id ? 1 : 0;

        FUZZ_CHECK (held <= 1, "a control holds two learnt codes", juce::String (id));
        text << " " << engine.getMidiCode (id);
    }

    for (const auto& [code, control] : engine.learnedCodes)
    {
        FUZZ_CHECK (control >= SwPatch::firstFootswitchId && control <= SwPatch::lastPedalId && code != SwEngine::noMidiCode,
                    "a learnt code for no control, or \"none\" learnt as a code", juce::String (code) + " -> " + juce::String (control));

        // A note for a footswitch, 128 + a controller for a pedal: a MIDI data byte either way.
        const int lowest = SwPatch::isPedalId (control) ? SwEngine::pedalCodeOffset : 0;
        FUZZ_CHECK (code >= lowest && code <= lowest + SwEngine::maxCodeNumber, "a learnt code outside its control's range",
                    juce::String (code) + " -> " + juce::String (control));
    }

    return text;
}

/** Reads the preferences file as start-up does; checks that a file that does not parse as
    preferences (no XML, or XML of another kind), and only such a file, is reported and kept
    beside it with its bytes. */
CPrefsSnapshot readFile (PreferencesEnvironment& prefs, const juce::MemoryBlock& bytes)
{
    CPrefsSnapshot snapshot;
    const auto damaged = prefs.app->getDamagedPreferencesFile();
    damaged.deleteFile();

    const auto read = prefs.app->loadPreferencesFile (snapshot);
    const bool parses = CApplication::parsePreferences (bytes) != nullptr;
    FUZZ_CHECK (snapshot.loaded == parses, snapshot.loaded ? "a file that does not parse was read" : "a file that parses was not read");
    FUZZ_CHECK (read.wasOk() == parses, "a damaged file not reported, or a good one reported", read.getErrorMessage());

    if (! parses)
    {
        juce::MemoryBlock kept;
        // (JUCE compares two empty blocks through a null pointer.)
        FUZZ_CHECK (damaged.loadFileAsData (kept) && kept.getSize() == bytes.getSize() && (bytes.isEmpty() || kept == bytes),
                    "a damaged file was not kept as it was");
    }

    return snapshot;
}

/** Two displays side by side, the second one higher, with a panel at the top of the first. */
const juce::Array<juce::Rectangle<int>> fuzzDisplays { juce::Rectangle<int> (0, 30, 1280, 994),
                                                       juce::Rectangle<int> (1280, 0, 1920, 1200) };

/** A state fitted into the displays lies wholly within one of them, frame included. */
void checkWindowState (const juce::String& state)
{
    const auto placement = CWindowPlacement::read (state);

    if (! placement)
        return;

    const auto frame = placement->frame.value_or (juce::BorderSize<int>());
    const auto fitted = CWindowPlacement::fitIntoAreas (placement->bounds, frame, fuzzDisplays);
    bool within = false;

    for (const auto& display : fuzzDisplays)
        within = within || display.contains (frame.addedTo (fitted));

    FUZZ_CHECK (within, "a window fitted into no display", state + " -> " + fitted.toString());
    FUZZ_CHECK (CWindowPlacement::read (CWindowPlacement::write (*placement)).has_value(), "a window state that does not read back", state);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::environment();
    preferencesEnvironment() = new PreferencesEnvironment();

    const char sample[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<preferences version=\"2.0.1\"><recent_files>/a.slw</recent_files>"
                          "<tooltips visible=\"1\"/><midi_in device=\"FCB1010\" channel=\"3\" refbank=\"10\" fs1=\"2\" ep2=\"148\"/></preferences>";
    LLVMFuzzerTestOneInput (reinterpret_cast<const juce::uint8*> (sample), sizeof (sample) - 1);

    std::atexit ([] {
        delete preferencesEnvironment();
        preferencesEnvironment() = nullptr;
    });
    fuzz::deleteEnvironmentAtExit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    auto& env = fuzz::environment();
    auto& prefs = *preferencesEnvironment();
    auto& engine = *env.engine;
    const fuzz::InputScope scope;

    resetMidiSettings (engine);
    const juce::MemoryBlock bytes (data, size);
    // An empty input is an empty file (JUCE deletes the file it is to fill with nothing).
    prefs.file.deleteFile();
    FUZZ_CHECK (size == 0 ? prefs.file.create().wasOk() : prefs.file.replaceWithData (data, size),
                "the preferences file cannot be written");

    auto snapshot = readFile (prefs, bytes);

    // What start-up takes from the snapshot besides the MIDI settings.
    CApplication::readBasePreferences (snapshot);
    const auto states = SwApplication::readWindowStates (snapshot);

    for (const auto& state : { states.mainWindow, states.editor, states.preferences })
        checkWindowState (state);

    SwApplication::applyMidiSettings (snapshot, engine);
    const auto applied = describeMidiSettings (engine);

    // Shutdown writes the engine's settings; the next start-up must find the same ones.
    const auto saved = prefs.app->savePreferencesFile();
    SwEditor::deleteInstance();
    SwPrefsDlg::deleteInstance();
    FUZZ_CHECK (saved.wasOk(), "the preferences file cannot be written", saved.getErrorMessage());

    juce::MemoryBlock written;
    FUZZ_CHECK (prefs.file.loadFileAsData (written), "the written preferences cannot be read");

    resetMidiSettings (engine);
    auto again = readFile (prefs, written);
    FUZZ_CHECK (again.loaded, "written preferences do not read", written.toString());
    SwApplication::applyMidiSettings (again, engine);

    const auto reread = describeMidiSettings (engine);
    FUZZ_CHECK (reread == applied, "written preferences read back to other settings", applied + "\n" + reread + "\n" + written.toString());

    fuzz::checkSentMessages (env);
    return 0;
}

#include "FuzzSupport.h"

#include "app/SwApplication.h"
#include "editor/SwEditor.h"
#include "engine/SwPatch.h"
#include "framework/CPrefsSnapshot.h"
#include "framework/CXmlReader.h"
#include "prefs/SwPrefsDlg.h"

// The preferences reader: the bytes of a preferences file, read at start-up into the snapshot
// (CApplication::loadPreferencesFile with the application's own elements), whose MIDI settings
// then go to the engine as start-up hands them over. A file that does not parse leaves the
// snapshot unloaded; the engine's settings stay within their ranges; and what the engine would
// write at shutdown reads back to the same settings.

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

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getNonexistentChildFile ("solewise-fuzz-preferences", "", false);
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

/** What start-up does with the snapshot's MIDI settings (SwApplication's steps, which it runs
    among the windows it builds): values the file lacks keep the engine's own; all codes are
    cleared before any is set; a pedal's stored code is 128 + its controller; then the input
    device and channel, which are handed over whether or not a file was read. */
void applyMidiSettings (CPrefsSnapshot& snapshot, SwEngine& engine)
{
    snapshot.section = SwApplication::midiInTag;

    if (snapshot.loaded)
    {
        engine.fcbOutputDevice = snapshot.getString (SwEngine::fcbOutDeviceAttribute, engine.fcbOutputDevice);
        engine.setReferenceBank ((juce::uint8) snapshot.getInt (SwEngine::refBankAttribute, engine.referenceBank));

        int codes[SwPatch::lastPedalId + 1] {};
        for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastPedalId; ++id)
            codes[id] = snapshot.getInt (SwEngine::getMidiCodeAttribute (id), engine.getMidiCode (id));

        for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastPedalId; ++id)
            engine.setMidiCode (id, SwEngine::noMidiCode);

        for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastPedalId; ++id)
        {
            auto value = codes[id];
            if (SwPatch::isPedalId (id) && value != SwEngine::noMidiCode)
                value -= SwEngine::pedalCodeOffset;

            engine.setMidiCode (id, (juce::int16) value);
        }
    }

    engine.setMidiInput (snapshot.getString (SwEngine::deviceAttribute, {}),
                         (juce::uint8) snapshot.getInt (SwEngine::channelAttribute, 0));
}

/** The engine's MIDI settings as text, and a check that they are within their ranges. */
juce::String describeMidiSettings (const SwEngine& engine)
{
    FUZZ_CHECK (engine.midiChannel >= 1 && engine.midiChannel <= 16, "a MIDI channel outside 1..16", juce::String (engine.midiChannel));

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
        FUZZ_CHECK (control >= SwPatch::firstFootswitchId && control <= SwPatch::lastPedalId && code != SwEngine::noMidiCode,
                    "a learnt code for no control, or \"none\" learnt as a code", juce::String (code) + " -> " + juce::String (control));

    return text;
}

/** Reads the preferences file as start-up does. */
CPrefsSnapshot readFile (PreferencesEnvironment& prefs)
{
    CPrefsSnapshot snapshot;
    prefs.app->loadPreferencesFile (snapshot);
    return snapshot;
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
    FUZZ_CHECK (prefs.file.replaceWithData (data, size), "the preferences file cannot be written");

    auto snapshot = readFile (prefs);
    const bool parses = CXmlReader::parse (prefs.file.loadFileAsString()) != nullptr;
    FUZZ_CHECK (snapshot.loaded == parses, snapshot.loaded ? "a file that does not parse was read" : "a file that parses was not read");

    if (snapshot.loaded)
    {
        // What the application asks of the snapshot besides the MIDI settings.
        snapshot.section = CApplication::recentFilesTag;
        juce::StringArray::fromLines (snapshot.getString ({}, {}));
        snapshot.section = CApplication::tooltipsTag;
        snapshot.getBool (CApplication::visibleAttribute, false);

        for (const char* section : { SwApplication::mainWindowTag, SwEditor::preferencesTag, SwPrefsDlg::preferencesTag })
        {
            snapshot.section = section;
            snapshot.getString (SwApplication::stateAttribute, {});
        }
    }

    applyMidiSettings (snapshot, engine);
    const auto applied = describeMidiSettings (engine);

    // Shutdown writes the engine's settings; the next start-up must find the same ones.
    {
        juce::XmlElement root (CApplication::preferencesTag);
        root.setAttribute (CApplication::versionAttribute, SwApplication::applicationVersion);
        engine.writePreferences (*root.createNewChildElement (SwApplication::midiInTag));

        // Laid out and written as the application writes it.
        juce::XmlElement::TextFormat format;
        format.lineWrapLength = CApplication::preferencesLineWrap;
        const auto text = root.toString (format);
        FUZZ_CHECK (prefs.file.replaceWithText (text, false, false, nullptr), "the preferences file cannot be written");

        resetMidiSettings (engine);
        auto again = readFile (prefs);
        FUZZ_CHECK (again.loaded, "written preferences do not read", text);
        applyMidiSettings (again, engine);

        const auto reread = describeMidiSettings (engine);
        FUZZ_CHECK (reread == applied, "written preferences read back to other settings", applied + "\n" + reread + "\n" + text);
    }

    fuzz::checkSentMessages (env);
    return 0;
}

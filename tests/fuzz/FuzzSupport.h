#pragma once

#include "engine/CMidiPorts.h"
#include "engine/CVirtualMidiPorts.h"
#include "engine/SwDocumentFile.h"
#include "engine/SwEngine.h"
#include "engine/SwEngineView.h"
#include "engine/SwaWait.h"
#include "framework/CUserQuestions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

/** What every fuzz target shares: JUCE set up once per process on the fuzzing thread (which
    so becomes the message thread), questions answered without a window, waits that pass
    without sleeping, virtual MIDI outputs, and a way to end the run on a broken invariant. */
namespace fuzz
{
/** Ends the run with a report that libFuzzer records as a crash, so the input is kept. */
[[noreturn]] inline void fail (const char* what, const juce::String& detail = {})
{
    std::fprintf (stderr, "\n==== Broken invariant: %s\n%s\n", what, detail.toRawUTF8());
    std::fflush (stderr);
    std::abort();
}

/** Fails when the condition does not hold; the detail is made only then. */
#define FUZZ_CHECK(condition, ...)      \
    do                                  \
    {                                   \
        if (! (condition))              \
            ::fuzz::fail (__VA_ARGS__); \
    } while (false)

/** True while an input runs: a JUCE assertion then ends the run, as it means the program
    handed JUCE something it must not. Outside (start-up, exit) assertions are only printed. */
inline bool& inputRunning()
{
    static bool running = false;
    return running;
}

/** Marks one input's run. */
struct InputScope
{
    InputScope() { inputRunning() = true; }
    ~InputScope() { inputRunning() = false; }
};

/** JUCE reports its assertions through the logger in the fuzz build. */
class AssertionLogger : public juce::Logger
{
public:
    void logMessage (const juce::String& message) override
    {
        if (inputRunning() && message.startsWith (assertionText))
            fail ("JUCE assertion", message);

        std::fprintf (stderr, "%s\n", message.toRawUTF8());
    }

    /** How JUCE begins the report of an assertion. */
    static constexpr const char* assertionText = "JUCE Assertion failure";
};

/** Answers OK to everything, chooses nothing, and counts the messages shown. */
class QuietQuestions : public CUserQuestions
{
public:
    void showMessage (Icon, const juce::String&, const juce::String& message) override
    {
        FUZZ_CHECK (message.isNotEmpty(), "a message to the user without text");
        ++messages;
    }

    bool askOkCancel (Icon, const juce::String&, const juce::String&) override { return true; }
    bool confirmWithDependents (const juce::String&, const juce::String&, const juce::String&) override { return true; }
    int showPopupMenu (const juce::PopupMenu&, const juce::PopupMenu::Options&) override { return 0; }
    SaveAnswer askToSaveChanges (const juce::String&, const juce::String&) override { return SaveAnswer::discard; }
    juce::File chooseFileToOpen (const juce::String&, const juce::File&, const juce::String&) override { return {}; }
    juce::File chooseFileToSave (const juce::String&, const juce::File&, const juce::String&, bool) override { return {}; }
    juce::File chooseFolder (const juce::String&, const juce::File&) override { return {}; }

    int messages = 0;
};

/** Names of the virtual output devices. */
constexpr const char* synthDevice = "Synth";
constexpr const char* fcbOutputDevice = "FCB1010 Out";

class Environment
{
public:
    Environment()
    {
        juce::Logger::setCurrentLogger (&logger);
        CUserQuestions::set (&questions);

        // A wait only says how long it would hold up the pedalboard: the fuzzer cannot sleep.
        SwaWait::setWaitFunction ([] (int milliseconds) {
            FUZZ_CHECK (milliseconds > 0 && milliseconds <= SwaWait::maxDelay, "a wait outside 1..9999 ms",
                   juce::String (milliseconds));
        });

        CMidiPorts::setCurrent (ports);
        synth = ports->plugOutput (synthDevice);
        fcbOut = ports->plugOutput (fcbOutputDevice);

        engine = SwEngine::getInstance (true);
        engine->fcbOutputDevice = fcbOutputDevice;
        engine->newDocument();
    }

    /** The engine holding the document given as text, as the program's own replacing load
        leaves it; aborts when it does not load. The text is parsed once: each later call runs
        the load from the parsed tree, which is all a load does after parsing. */
    void loadBaseDocument (const juce::String& text)
    {
        if (text != baseText)
        {
            baseText = text;
            baseDocument = SwDocumentFile::parseDocumentText (text);
            FUZZ_CHECK (baseDocument != nullptr, "the base document does not parse");
        }

        const auto result = SwDocumentFile::loadFromTree (*baseDocument, false);
        FUZZ_CHECK (result.wasOk(), "the base document does not load", result.getErrorMessage());
    }

    /** Everything of the engine that a load may change, as text. */
    juce::String describeEngine() const
    {
        auto text = SwDocumentFile::createDocumentText();

        for (auto* set : { &engine->patchColours, &engine->controlColours, &engine->stateColours })
        {
            text << "\nset:";
            for (auto colour : *set)
                text << " " << juce::String::toHexString ((juce::int64) colour);
        }

        text << "\nhistory:";
        for (auto entry : engine->history)
            text << " " << (int) entry;

        text << "\nposition " << engine->historyPosition << " current " << (int) engine->currentPatch
             << " saved " << (int) engine->savedPatch << " mode " << engine->mode
             << " targets " << (int) engine->goUpTarget << " " << engine->backTarget << " " << engine->forwardTarget
             << " " << (int) engine->previousTarget << " " << (int) engine->nextTarget
             << " navigation " << (int) engine->navigationPatch.controls.size() << " " << (juce::int64) engine->navigationColour;

        for (const auto& [function, footswitch] : engine->navigationFunctions)
            text << " " << function << ":" << footswitch;

        return text;
    }

    /** Puts back everything the environment installed; the JUCE initialiser goes last. */
    ~Environment()
    {
        delete SwEngine::getInstance (false);
        SwEngineView::set (nullptr);
        CMidiPorts::setCurrent (nullptr);
        SwaWait::setWaitFunction ({});
        CUserQuestions::set (nullptr);
        juce::Logger::setCurrentLogger (nullptr);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    AssertionLogger logger;
    QuietQuestions questions;
    std::shared_ptr<CVirtualMidiPorts> ports = std::make_shared<CVirtualMidiPorts>();
    juce::String synth, fcbOut;
    SwEngine* engine = nullptr;

private:
    juce::String baseText;
    std::unique_ptr<juce::XmlElement> baseDocument;
};

inline Environment*& environmentInstance()
{
    static Environment* instance = nullptr;
    return instance;
}

/** Made on the first call (from LLVMFuzzerInitialize, on the fuzzing thread, which so becomes
    the message thread). */
inline Environment& environment()
{
    auto*& instance = environmentInstance();

    if (instance == nullptr)
        instance = new Environment();

    return *instance;
}

/** Ends the set-up of a target: the environment is taken down when the fuzzer ends the process.
    Called once the target has done its work once, so that whatever JUCE makes on first use
    (its counters of live objects among them) outlives the environment and sees it gone. */
inline void deleteEnvironmentAtExit()
{
    std::atexit ([] {
        delete environmentInstance();
        environmentInstance() = nullptr;
    });
}

/** A message a MIDI device could carry: a status byte first, data bytes below 80, system
    exclusive from F0 to F7 and nothing else, and the length its status byte calls for. */
inline bool isWellFormedMessage (const juce::uint8* data, int size, juce::String& why)
{
    if (data == nullptr || size < 1)
        return (why = "empty"), false;

    const auto status = data[0];

    if (status < 0x80)
        return (why = "no status byte"), false;

    if (status == 0xF0)
    {
        if (size < 2 || data[size - 1] != 0xF7)
            return (why = "system exclusive without F7 at its end"), false;

        for (int i = 1; i < size - 1; ++i)
            if (data[i] >= 0x80)
                return (why = "system exclusive with a byte above 7F at " + juce::String (i)), false;

        return true;
    }

    if (status == 0xF7 || status == 0xF4 || status == 0xF5 || status == 0xF9 || status == 0xFD || status == 0xFF)
        return (why = "an undefined or stray status byte"), false;

    const int expected = juce::MidiMessage::getMessageLengthFromFirstByte (status);

    if (size != expected)
        return (why = "length " + juce::String (size) + " for a status that calls for " + juce::String (expected)), false;

    for (int i = 1; i < size; ++i)
        if (data[i] >= 0x80)
            return (why = "a data byte above 7F"), false;

    return true;
}

inline juce::String hexOf (const juce::uint8* data, int size, int limit = 64)
{
    auto text = juce::String::toHexString (data, juce::jmin (size, limit), 1).toUpperCase();
    return size > limit ? text + " ... (" + juce::String (size) + " bytes)" : text;
}

/** Every message sent to the virtual outputs is well-formed; clears them. */
inline void checkSentMessages (Environment& env)
{
    for (const auto& device : { env.synth, env.fcbOut })
    {
        for (const auto& message : env.ports->getSent (device))
        {
            juce::String why;
            FUZZ_CHECK (isWellFormedMessage (message.getRawData(), message.getRawDataSize(), why),
                   "a malformed message was sent", why + ": " + hexOf (message.getRawData(), message.getRawDataSize()));
        }
    }

    env.ports->clearSent();
}
} // namespace fuzz

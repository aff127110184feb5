#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "engine/SwEngineView.h"
#include "engine/SwFcb1010.h"

#include <vector>

// The engine's MIDI input dispatch in every mode: what the pedalboard's input could deliver
// (channel messages on any channel, system messages, bank replies, set-up dumps of every
// length around 2352 bytes, other system exclusive), mixed with what the rest of the program
// does meanwhile (changing the mode, learning codes, the bank poll and its reply).
//
// The input: a mode, a channel and a reference bank, then operations, each an operation byte
// followed by its own bytes:
//   0 note on, 1 note off, 2 controller: channel, number, value
//   3 any channel message: status, two data bytes (as many as the status needs)
//   4 a system message that is not system exclusive: status, two data bytes
//   5 an FCB1010 message of 8 to 11 bytes: command or bank, number of extra bytes, the bytes
//   6 a set-up dump: length offset from 2352 (-16..16), header flaw, filling byte
//   7 other system exclusive: length, then that many bytes
//   8 the program sets a mode: which
//   9 a code is learnt: control, code
//  10 the bank reply's asynchronous update runs
//  11 the bank poll ticks

namespace
{
/** The windows, as the dispatch sees them: each call is checked against the mode it may come in. */
class CheckingView : public SwEngineView
{
public:
    bool footswitchEvent (int id, bool) override
    {
        checkMode ({ SwEngine::normalMode, SwEngine::navigationMode }, "a footswitch event");
        FUZZ_CHECK (id >= 1 && id <= 12, "a footswitch event for no control", juce::String (id));
        return false; // the engine acts as it does without a window
    }

    bool pedalEvent (int id, int value) override
    {
        checkMode ({ SwEngine::normalMode, SwEngine::navigationMode }, "a pedal event");
        FUZZ_CHECK (id >= 1 && id <= 12 && value >= 0 && value <= 127, "a pedal event out of range",
                     juce::String (id) + " " + juce::String (value));
        return false;
    }

    void midiPageFootswitchEvent (int id, bool) override
    {
        checkMode ({ SwEngine::midiSetupMode }, "a footswitch event for the MIDI page");
        FUZZ_CHECK (id >= 1 && id <= 12, "a MIDI page event for no control", juce::String (id));
    }

    void midiPagePedalEvent (int id, int value) override
    {
        checkMode ({ SwEngine::midiSetupMode }, "a pedal event for the MIDI page");
        FUZZ_CHECK (id >= 1 && id <= 12 && value >= 0 && value <= 127, "a MIDI page pedal event out of range",
                     juce::String (id) + " " + juce::String (value));
    }

    void learnStep (bool, int number) override
    {
        checkMode ({ SwEngine::manualLearnMode }, "a learning step");
        FUZZ_CHECK (number >= 0 && number <= 127, "a learning step out of range", juce::String (number));
    }

    void parseDump (const juce::uint8* data, int size) override
    {
        checkMode ({ SwEngine::autoLearnMode }, "a set-up dump");
        FUZZ_CHECK (size == SwFcb1010::dumpSize && SwFcb1010::isFcbSysEx (data, size) && data[size - 1] == 0xF7,
                     "a set-up dump that is not the FCB1010's 2352-byte message", fuzz::hexOf (data, size, 16));

        // Every byte is read, so that a dump handed over shorter than it says is caught.
        int sum = 0;
        for (int i = 0; i < size; ++i)
            sum += data[i];
        FUZZ_CHECK (sum > 0, "a set-up dump of zeros");
        ++dumps;
    }

    int dumps = 0;

private:
    static void checkMode (std::initializer_list<int> modes, const char* what)
    {
        const int mode = SwEngine::getInstance (false)->mode;
        for (int m : modes)
            if (m == mode)
                return;
        fuzz::fail ("the dispatch called the windows in a mode that does not take it", juce::String (what) + " in mode " + juce::String (mode));
    }
};

/** Reads the input byte by byte; zeros once it is used up. */
class Reader
{
public:
    Reader (const juce::uint8* d, size_t s) : data (d), size (s) {}

    bool atEnd() const { return position >= size; }
    juce::uint8 next() { return position < size ? data[position++] : 0; }
    juce::uint8 next7() { return next() & 0x7F; }

private:
    const juce::uint8* data;
    size_t size;
    size_t position = 0;
};

/** The learnt codes of a new engine: footswitch n note n, the pedals controllers 1 and 7. */
void restoreDefaultCodes (SwEngine& engine)
{
    for (int id = 1; id <= 10; ++id)
        engine.setMidiCode (id, id);
    engine.setMidiCode (11, 1);
    engine.setMidiCode (12, 7);
}

juce::MidiMessage makeMessage (const std::vector<juce::uint8>& bytes)
{
    return juce::MidiMessage (bytes.data(), (int) bytes.size());
}

/** A message the pedalboard's input could deliver, or none (an empty vector). */
std::vector<juce::uint8> readMessage (int op, Reader& in)
{
    switch (op)
    {
        case 0:
        case 1:
        case 2:
        {
            const juce::uint8 kinds[] = { 0x90, 0x80, 0xB0 };
            return { (juce::uint8) (kinds[op] | (in.next() & 0x0F)), in.next7(), in.next7() };
        }

        case 3:
        {
            const auto status = (juce::uint8) (0x80 + in.next() % 0x70);
            const int length = juce::MidiMessage::getMessageLengthFromFirstByte (status);
            std::vector<juce::uint8> bytes { status, in.next7(), in.next7() };
            bytes.resize ((size_t) length);
            return bytes;
        }

        case 4:
        {
            // The system common and real-time messages, F0 and F7 aside.
            const juce::uint8 statuses[] = { 0xF1, 0xF2, 0xF3, 0xF6, 0xF8, 0xFA, 0xFB, 0xFC, 0xFE, 0xFF };
            const auto status = statuses[in.next() % std::size (statuses)];
            const int length = juce::MidiMessage::getMessageLengthFromFirstByte (status);
            std::vector<juce::uint8> bytes { status, in.next7(), in.next7() };
            bytes.resize ((size_t) length);
            return bytes;
        }

        case 5:
        {
            std::vector<juce::uint8> bytes { 0xF0, 0x00, 0x20, 0x32, 0x01, 0x0C, in.next7() };
            const int extra = in.next() % 4;
            for (int i = 0; i < extra; ++i)
                bytes.push_back (in.next7());
            bytes.push_back (0xF7);
            return bytes;
        }

        case 6:
        {
            const int length = SwFcb1010::dumpSize + (int) (in.next() % 33) - 16;
            const int flaw = in.next() % 8; // 0..5: a header byte that differs, else none
            const auto fill = in.next7();

            std::vector<juce::uint8> bytes ((size_t) length, fill);
            const juce::uint8 header[] = { 0xF0, 0x00, 0x20, 0x32, 0x01, 0x0C, SwFcb1010::dumpCommand };
            std::copy (std::begin (header), std::end (header), bytes.begin());

            if (flaw >= 1 && flaw <= 5)
                bytes[(size_t) flaw] = (juce::uint8) ((bytes[(size_t) flaw] + 1) & 0x7F);

            for (size_t i = 7; i + 1 < bytes.size(); ++i)
                bytes[i] = (juce::uint8) ((fill + i * 37) & 0x7F);

            bytes.back() = 0xF7;
            return bytes;
        }

        case 7:
        {
            const int length = in.next();
            std::vector<juce::uint8> bytes { 0xF0 };
            for (int i = 0; i < length; ++i)
                bytes.push_back (in.next7());
            bytes.push_back (0xF7);
            return bytes;
        }

        default:
            return {};
    }
}

/** The patches' references and the history stay within the document. */
void checkEngine (SwEngine& engine)
{
    const auto count = engine.patches.size();

    FUZZ_CHECK (engine.mode >= 0 && engine.mode <= 9, "the mode left its values", juce::String (engine.mode));
    FUZZ_CHECK (engine.currentPatch == SwEngine::noPatch || engine.currentPatch < count,
                 "the current patch is not in the document", juce::String (engine.currentPatch));

    for (auto index : engine.history)
        FUZZ_CHECK (index < count, "the history holds a patch that is not in the document", juce::String (index));

    FUZZ_CHECK (engine.historyPosition < (int) engine.history.size(), "the history position is beyond the history",
                 juce::String (engine.historyPosition));
    FUZZ_CHECK ((int) engine.history.size() <= SwEngine::maxHistory, "the history outgrew its limit");
    FUZZ_CHECK (engine.reportedBank == SwEngine::noPatch || engine.reportedBank < SwFcb1010::numBanks,
                 "a reported bank out of range", juce::String (engine.reportedBank));

    for (int id = 1; id <= 12; ++id)
    {
        const int code = engine.getMidiCode (id);
        int holders = 0;
        for (const auto& entry : engine.learnedCodes)
            holders += entry.second == id ? 1 : 0;
        FUZZ_CHECK (holders <= 1, "a control holds two learnt codes", juce::String (id));
        FUZZ_CHECK (code == SwEngine::noMidiCode || (code >= 0 && code <= 255), "a learnt code out of range", juce::String (code));
    }
}

CheckingView& view()
{
    static CheckingView instance;
    return instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::environment();
    SwEngineView::set (&view());
    const juce::uint8 sample[] = { 1, 0, 0, 0, 0, 1, 127, 1, 0, 1, 0, 2, 0, 7, 64, 5, 3, 0, 10, 8, 4, 6, 16, 0, 1 };
    LLVMFuzzerTestOneInput (sample, sizeof (sample));
    fuzz::deleteEnvironmentAtExit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    auto& env = fuzz::environment();
    auto& engine = *env.engine;
    const fuzz::InputScope scope;

    // The same start for every input: no update pending, the default codes, the document.
    engine.handleUpdateNowIfNeeded();
    restoreDefaultCodes (engine);
    engine.reportedBank = SwEngine::noPatch;

    Reader in (data, size);
    const int startMode = in.next() % 10;
    engine.midiChannel = (juce::uint8) ((in.next() & 0x0F) + 1);
    engine.setReferenceBank (in.next() % 11);
    static const auto document = fuzz::performanceDocument();
    env.loadBaseDocument (document);
    env.ports->clearSent();

    if (startMode == SwEngine::navigationMode)
    {
        // Navigation mode is entered only by the activation footswitch.
        const int activation = engine.referenceBank != SwEngine::allBanks ? engine.getNavigationControl (SwEngine::activationFunction) : -1;
        if (activation > 0)
            engine.handleFootswitch (activation, 1);
    }
    else
    {
        engine.mode = startMode; // 0 and 9 stand for any value the dispatch does not know
    }

    while (! in.atEnd())
    {
        const int op = in.next() % 12;
        const int modeBefore = engine.mode;
        const auto sentBefore = env.ports->getSent (env.synth).size() + env.ports->getSent (env.fcbOut).size();
        const int dumpsBefore = view().dumps;

        switch (op)
        {
            case 8:
            {
                // The modes that the windows set from outside the dispatch.
                const int modes[] = { SwEngine::normalMode, SwEngine::midiSetupMode, SwEngine::manualLearnMode,
                                      SwEngine::autoLearnMode, SwEngine::fcbProgrammingMode, SwEngine::editingMode };
                engine.mode = modes[in.next() % std::size (modes)];
                continue;
            }

            case 9:
            {
                const int id = in.next() % 12 + 1;
                const int value = in.next();
                const bool set = engine.setMidiCode (id, value >= 0x80 ? SwEngine::noMidiCode : value);
                FUZZ_CHECK (set || engine.getMidiCode (id) == SwEngine::noMidiCode,
                             "a refused code left the control with a code");
                continue;
            }

            case 10:
                engine.handleUpdateNowIfNeeded();
                checkEngine (engine);
                continue;

            case 11:
                engine.timerCallback();
                continue;

            default:
                break;
        }

        const auto bytes = readMessage (op, in);
        const auto message = makeMessage (bytes);
        engine.handleIncomingMidiMessage (nullptr, message);

        const auto sentAfter = env.ports->getSent (env.synth).size() + env.ports->getSent (env.fcbOut).size();

        // Only modes 1 and 2 perform; the others leave the document and the outputs alone.
        if (modeBefore != SwEngine::normalMode && modeBefore != SwEngine::navigationMode)
        {
            FUZZ_CHECK (engine.mode == modeBefore, "the dispatch changed a mode it does not own",
                         juce::String (modeBefore) + " to " + juce::String (engine.mode));
            FUZZ_CHECK (sentAfter == sentBefore, "MIDI was sent in a mode that performs nothing",
                         "mode " + juce::String (modeBefore));
        }
        else
        {
            FUZZ_CHECK (engine.mode == SwEngine::normalMode || engine.mode == SwEngine::navigationMode,
                         "performing left the engine in another mode", juce::String (engine.mode));
        }

        const bool isDump = bytes.size() == (size_t) SwFcb1010::dumpSize && SwFcb1010::isFcbSysEx (bytes.data(), (int) bytes.size());
        FUZZ_CHECK (view().dumps == dumpsBefore + ((isDump && modeBefore == SwEngine::autoLearnMode) ? 1 : 0),
                     "a set-up dump was lost or made up", "mode " + juce::String (modeBefore) + ", " + juce::String ((int) bytes.size()) + " bytes");

        fuzz::checkSentMessages (env);
    }

    engine.handleUpdateNowIfNeeded();
    checkEngine (engine);
    fuzz::checkSentMessages (env);
    return 0;
}

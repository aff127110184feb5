#pragma once

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

/** The document loader, from the bytes of a file, as replace and as merge into an engine that
    already holds a small document. A failed load leaves the document exactly as it was; after
    a successful one, saving, loading what was saved and saving again gives the same text. */
namespace fuzz
{
/** Where two texts part, with a little of each around it. */
inline juce::String describeDifference (const juce::String& a, const juce::String& b)
{
    int at = 0;
    const int common = juce::jmin (a.length(), b.length());

    while (at < common && a[at] == b[at])
        ++at;

    const int from = juce::jmax (0, at - 120);
    return "at character " + juce::String (at) + "\n--- before:\n" + a.substring (from, at + 120)
           + "\n--- after:\n" + b.substring (from, at + 120);
}

inline bool isLoadFailureMessage (const juce::String& message)
{
    return message == SwDocumentFile::getInvalidDocumentText() || message == SwDocumentFile::getNewerVersionText()
           || message == SwDocumentFile::tooManyPatchesMessage;
}

/** The engine holds the small document, as a load leaves it. A failed load must leave it so,
    which saves reading it again before the next load. */
inline void holdBaseDocument (Environment& env, bool& held)
{
    static juce::String state;

    if (held)
        return;

    static const auto document = smallDocument();
    env.loadBaseDocument (document);
    held = true;

    const auto now = env.describeEngine();

    if (state.isEmpty())
        state = now;

    FUZZ_CHECK (now == state, "the small document does not read the same each time", describeDifference (state, now));
}

inline void loadInto (Environment& env, const juce::MemoryBlock& data, bool merge)
{
    static bool held = false;
    holdBaseDocument (env, held);

    const auto before = env.describeEngine();
    const auto result = SwDocumentFile::loadFromData (data, merge);

    if (result.failed())
    {
        FUZZ_CHECK (isLoadFailureMessage (result.getErrorMessage()), "a failed load without one of the load messages",
                    result.getErrorMessage());

        const auto after = env.describeEngine();
        FUZZ_CHECK (after == before, merge ? "a failed merge changed the engine" : "a failed load changed the engine",
                    describeDifference (before, after));
        return;
    }

    held = false;

    FUZZ_CHECK (env.engine->mode == SwEngine::normalMode, "a load left the engine in another mode than normal",
                juce::String (env.engine->mode));

    const auto saved = SwDocumentFile::createDocumentText();
    FUZZ_CHECK (saved.isNotEmpty(), "a loaded document cannot be written");

    const auto file = SwDocumentFile::createDocumentData();
    FUZZ_CHECK (file.getSize() > 2 && file[0] == 0x78 && file[1] == 0x5E, "a written document is not a zlib stream at level 5");

    const auto again = SwDocumentFile::loadFromData (file, false);
    FUZZ_CHECK (again.wasOk(), "a saved document does not load", again.getErrorMessage() + "\n" + saved.substring (0, 2000));

    const auto resaved = SwDocumentFile::createDocumentText();
    FUZZ_CHECK (resaved == saved, "save, load and save again changed the document", describeDifference (saved, resaved));
}

/** The set-up of a document target: the environment, and the small document once through the
    target's own entry. */
inline void startDocumentTarget (int (*testOneInput) (const juce::uint8*, size_t))
{
    environment();
    const auto sample = smallDocument();
    testOneInput (reinterpret_cast<const juce::uint8*> (sample.toRawUTF8()), sample.getNumBytesAsUTF8());
    deleteEnvironmentAtExit();
}

/** One input: the file as given, replacing and then merging. */
inline void runDocumentInput (const juce::MemoryBlock& data)
{
    auto& env = environment();
    const InputScope scope;

    loadInto (env, data, false);
    loadInto (env, data, true);
    checkSentMessages (env);
}
} // namespace fuzz

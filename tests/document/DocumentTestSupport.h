#pragma once

#include "engine/SwAction.h"
#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwDocumentFile.h"
#include "engine/SwEngine.h"
#include "engine/SwPatch.h"
#include "support/EngineRig.h"
#include "support/ScriptedQuestions.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace doctest
{
/** A fresh engine with a new document, and the questions answered from a script. */
class DocumentTest : public ::testing::Test
{
protected:
    void TearDown() override { documentVersion = 2; }

    SwEngine& engine() { return *rig.engine; }

    /** Reads a document given as text (plain XML). */
    juce::Result loadText (const juce::String& text, bool merge = false)
    {
        juce::MemoryBlock data (text.toRawUTF8(), text.getNumBytesAsUTF8());
        return SwDocumentFile::loadFromData (data, merge);
    }

    /** The document in memory as it would be written. */
    static juce::String documentText() { return SwDocumentFile::createDocumentText(); }

    /** The messages shown so far ("Error in file data" boxes and the like). */
    std::vector<juce::String> messages() const
    {
        std::vector<juce::String> result;
        for (auto& asked : questions.asked)
            if (asked.kind == "message")
                result.push_back (asked.message);
        return result;
    }

    EngineRig rig;
    ScriptedQuestions questions;
};

/** A control with one empty state per label given, stored in the patch under the id. */
inline SwControlCfg* addControl (SwPatch& patch, int id, int numStates = 1)
{
    auto* control = new SwControlCfg();
    for (int i = 0; i < numStates; ++i)
        control->addState (new SwControlState());
    EXPECT_TRUE (patch.addControl (id, control));
    return control;
}

/** Appends the action to the control's state and returns it. */
template <class Action>
Action* addAction (SwControlCfg& control, Action* action, int state = 0)
{
    control.getOwnStates()[(size_t) state]->actions.push_back (action);
    return action;
}

/** Appends a patch with the name to the document. */
inline SwPatch* addPatch (SwEngine& engine, const juce::String& name)
{
    auto* patch = new SwPatch();
    patch->name = name;
    engine.addPatch (patch);
    return patch;
}

inline juce::StringArray patchNames (const SwEngine& engine)
{
    juce::StringArray names;
    for (auto* patch : engine.patches)
        names.add (patch->name);
    return names;
}

/** Inflates a zlib stream. */
inline juce::String inflate (const juce::MemoryBlock& data)
{
    juce::MemoryInputStream in (data, false);
    juce::GZIPDecompressorInputStream inflater (in);
    return inflater.readEntireStreamAsString();
}

/** A zlib stream of the text at the given level. */
inline juce::MemoryBlock deflate (const juce::String& text, int level)
{
    juce::MemoryOutputStream out;
    {
        juce::GZIPCompressorOutputStream zlib (out, level);
        zlib.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
    return out.getMemoryBlock();
}

/** A folder of its own for the files of one test, deleted with it. */
class ScratchFolder
{
public:
    ScratchFolder()
        : folder (testsupport::freshTempFolder ("solewise-doc-test"))
    {
        folder.createDirectory();
    }

    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    juce::File folder;
};

/** While it lives, no file this process writes may grow past the size: a write beyond it fails
    (EFBIG) instead of ending the process with SIGXFSZ. */
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        EXPECT_EQ (0, ::getrlimit (RLIMIT_FSIZE, &previous));
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        auto limited = previous;
        limited.rlim_cur = bytes;
        EXPECT_EQ (0, ::setrlimit (RLIMIT_FSIZE, &limited));
    }

    ~ScopedFileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    struct rlimit previous {};
    void (*previousHandler) (int) = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ScopedFileSizeLimit)
};

/** A save into the scratch folder that cannot reach its place (a read-only file, a folder
    there, its folder missing, a file where its folder should be) fails with the message that
    says which, and changes nothing there. The plain file is an existing file of the folder;
    the name is the saved file's. */
inline void expectEachFailedSaveSaysWhy (const ScratchFolder& scratch, const juce::File& plainFile,
                                         const juce::String& name,
                                         const std::function<juce::Result (const juce::File&)>& save)
{
    const auto readOnly = scratch.file ("read-only-" + name);
    ASSERT_TRUE (readOnly.replaceWithText ("keep me"));
    ASSERT_EQ (0, ::chmod (readOnly.getFullPathName().toRawUTF8(), 0444));

    const struct { juce::File target; const char* reason; } cases[] = {
        { readOnly, "it is read-only" },
        { scratch.folder, "a folder stands in its place" },
        { scratch.file ("missing").getChildFile (name), "its folder does not exist" },
        { plainFile.getChildFile (name), "a file stands where a folder should be" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (save (c.target).getErrorMessage(),
                   "Unable to write " + c.target.getFullPathName().quoted() + ": " + c.reason + ".");

    EXPECT_TRUE (scratch.folder.isDirectory());
    EXPECT_TRUE (plainFile.existsAsFile());
    EXPECT_EQ (juce::String ("keep me"), readOnly.loadFileAsString());
}
} // namespace doctest

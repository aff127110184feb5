#pragma once

#include <juce_core/juce_core.h>

/** The problems one load or merge meets (numbers out of their field's range, references that
    find nothing), gathered so that the user reads them in one box at the end instead of one
    box each: a file of 500 patches with 12 broken links each must not ask for 6,000 clicks.
    While one lives it is the current report, to which the readers add what they find. */
class SwLoadReport
{
public:
    SwLoadReport();
    ~SwLoadReport();

    /** The report of the load in progress; null outside a load (a paste, a test of one reader). */
    static SwLoadReport* getCurrent();

    /** Adds a problem to the current report, if there is one. */
    static void addToCurrent (const juce::String& problem);

    /** Where the readers are: the number of the patch being read, -1 outside the patches. The
        problems met there are told as being in that patch (by its number and the name read). */
    void setPatch (int patchIndex) { patch = patchIndex; }

    void add (const juce::String& problem);

    /** The same, with the text made only when the box will list it. */
    template <typename MakeText>
    void addLazily (MakeText&& makeText)
    {
        if (shown.size() < maxShown)
            add (makeText());
        else
            ++numProblems;
    }

    /** The text of a patch as the lists show it ("4. Name"), its name cut to what a line can show. */
    static juce::String getPatchText (int patchIndex);
    int getNumProblems() const { return numProblems; }

    /** The first problems, one a line, and how many there are in all; empty without problems. */
    juce::String getText() const;

    /** One box with the text, when there is any problem. */
    void show() const;

    /** The most problems the box lists; the rest are only counted. */
    static constexpr int maxShown = 10;

    /** A line of the box is cut after this many characters (a name may be of any length). */
    static constexpr int maxLineLength = 300;

    static const char* const title;          // "Error in file data"
    static const char* const inPatchText;    // "In patch <"
    static const char* const inAllText;      // " problems in all"
    static const char* const shownFirstText; // "; the first "
    static const char* const shownEndText;   // " are shown."
    static const char* const cutText;        // "..."

private:
    juce::StringArray shown;
    int numProblems = 0;
    int patch = -1;
    SwLoadReport* previous = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SwLoadReport)
};

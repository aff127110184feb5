#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Every place where the program asks the user something goes through this one interface:
    the default implementation shows JUCE's modal boxes and the framework's dialogs inside a
    menu lock, and JUCE's popup menus; tests install one that answers from a script and
    records what was asked. */
class CUserQuestions
{
public:
    enum class Icon
    {
        none,
        info,
        warning,
        question
    };

    /** The answers to the question whether to save a changed document. */
    enum class SaveAnswer
    {
        save,
        discard,
        cancel
    };

    virtual ~CUserQuestions() = default;

    /** A message box with a single "OK" button. */
    virtual void showMessage (Icon icon, const juce::String& title, const juce::String& message) = 0;

    /** An "OK" / "Cancel" box; true for OK. */
    virtual bool askOkCancel (Icon icon, const juce::String& title, const juce::String& message) = 0;

    /** A confirmation that lists what goes with the element deleted: the question in bold,
        then the list of dependents; "OK" (Return) or "Cancel" (Escape). True for OK. */
    virtual bool confirmWithDependents (const juce::String& title, const juce::String& question,
                                        const juce::String& dependents) = 0;

    /** A popup menu shown modally where the options say, without the menu lock; the chosen
        item's id, or 0 when the menu was dismissed. */
    virtual int showPopupMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) = 0;

    /** "Save", "Discard changes" or "Cancel" for a changed document, inside the menu lock. */
    virtual SaveAnswer askToSaveChanges (const juce::String& title, const juce::String& message) = 0;

    // The choosers below hold the menu lock while they show.

    /** A file to open, starting at the given file or folder and showing the files that match
        the patterns ("*.slw"); a nonexistent file when cancelled. */
    virtual juce::File chooseFileToOpen (const juce::String& title, const juce::File& start,
                                         const juce::String& patterns) = 0;

    /** A file to save to; with the warning, choosing an existing file asks before overwriting
        it. A nonexistent file when cancelled. */
    virtual juce::File chooseFileToSave (const juce::String& title, const juce::File& start,
                                         const juce::String& patterns, bool warnAboutOverwriting) = 0;

    /** A folder; a nonexistent file when cancelled. */
    virtual juce::File chooseFolder (const juce::String& title, const juce::File& start) = 0;

    /** A file to save a file of one kind to (an extension such as ".syx"), chosen as
        chooseFileToSave does among the files of that kind. A name chosen without extension gets the kind's,
        so that the file is found among them later; the chooser could not warn about the file
        that name then stands for, so the user is asked here before it is replaced. A
        nonexistent file when cancelled. */
    juce::File chooseFileToSaveAs (const juce::String& title, const juce::File& start, const juce::String& extension,
                                   bool warnAboutOverwriting = true);

    /** Asks before the existing file is replaced; true to go on. */
    bool confirmOverwrite (const juce::File& file);

    static const char* const okButtonText;      // "OK"
    static const char* const cancelButtonText;  // "Cancel"
    static const char* const saveButtonText;    // "Save"
    static const char* const discardButtonText; // "Discard changes"
    static const char* const overwriteTitle;    // "File already exists"
    static const char* const overwriteMessage;  // "There's already a file called: "
    static const char* const overwriteQuestion; // "Are you sure you want to overwrite it?"

    /** The implementation in use. */
    static CUserQuestions& get();

    /** Installs another implementation (not owned); null restores the default. */
    static void set (CUserQuestions* questions);
};

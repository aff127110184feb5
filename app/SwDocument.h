#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

/** The document: ties the document in the engine to a file. JUCE's base class keeps the
    document's file and its changed flag; this class reads and writes the file and gives the
    title.

    The interactive operations below take the place of the base's own, whose boxes and
    choosers cannot go through the program's one interface for questions (CUserQuestions):
    they keep the base's behaviour and texts, and ask through that interface. */
class SwDocument : public juce::FileBasedDocument
{
public:
    /** A new document: the engine emptied and holding one "Untitled" patch. */
    SwDocument();
    ~SwDocument() override;

    juce::String getDocumentTitle() override;
    juce::Result loadDocument (const juce::File& file) override;
    juce::Result saveDocument (const juce::File& file) override;
    juce::File getLastDocumentOpened() override;
    void setLastDocumentOpened (const juce::File& file) override;

    // ---- opening -----------------------------------------------------------------------------
    /** Opens the file: it replaces the document and becomes its file. With mergeMode set, its
        patches are appended instead, and the document keeps its own file and title and counts
        as changed, since the merged content is not on disk yet. A failure leaves the document
        in memory, its title and its file as they were, and is reported when asked to. */
    juce::Result loadFrom (const juce::File& file, bool showMessageOnFailure);

    /** Asks for a file, starting at the last document opened, and opens it as loadFrom does. */
    juce::Result loadFromUserSpecifiedFile (bool showMessageOnFailure);

    // ---- saving ------------------------------------------------------------------------------
    /** For a changed document: asks whether to save it first ("Save", "Discard changes",
        "Cancel"). savedOk when there was nothing to save, the changes were saved or discarded. */
    SaveResult saveIfNeededAndUserAgrees();

    /** Saves to the document's file, or asks for one when it has none and asking is allowed. */
    SaveResult save (bool askUserForFileIfNotSpecified, bool showMessageOnFailure);

    /** Saves to the file, which becomes the document's file. */
    SaveResult saveAs (const juce::File& newFile, bool warnAboutOverwritingExistingFiles,
                       bool askUserForFileIfNotSpecified, bool showMessageOnFailure);

    /** Asks for a file and saves to it. */
    SaveResult saveAsInteractive (bool warnAboutOverwritingExistingFiles);

    /** Writes a copy to the file: the document keeps its own file, its changed flag and its
        title. Failures are reported. */
    SaveResult saveCopy (const juce::File& file);

    /** When set, the next load appends the file's patches instead of replacing the document. */
    bool mergeMode = false;

    static const char* const untitledTitle;          // "Untitled"
    static const char* const chooseFileTitle;        // "Choose a "
    static const char* const toOpenTitleEnd;         // " file to open"
    static const char* const toSaveTitleEnd;         // " file to save"
    static const char* const closingTitle;           // "Closing document..."
    static const char* const saveChangesQuestion;    // "Do you want to save the changes to \""
    static const char* const openFailedTitle;        // "Failed to open file..."
    static const char* const openFailedMessage;      // "There was an error while trying to load the file: "
    static const char* const saveFailedTitle;        // "Error writing to file..."
    static const char* const saveFailedMessage;      // "An error occurred while trying to save \""
    static const char* const saveFailedMessageEnd;   // "\" to the file: "
    static const char* const missingFileMessage;     // "The file doesn't exist"
    static const char* const cancelledMessage;       // "User cancelled"
    static const char* const unnamedFileName;        // "unnamed"

private:
    static juce::String getApplicationName();
    juce::File getSaveAsStartFile();
    void reportLoadFailure (const juce::File& file, const juce::Result& result);
    void reportSaveFailure (const juce::File& file, const juce::Result& result);

    juce::String title { untitledTitle };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwDocument)
};

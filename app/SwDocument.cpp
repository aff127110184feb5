/*
 * Implements the document on top of JUCE's FileBasedDocument. The engine holds the content,
 * SwDocumentFile reads and writes it, and this class keeps the title and redoes the base's
 * interactive open and save steps so every question and message goes through CUserQuestions.
 * Saving funnels through saveAs, which writes the file, adopts it and clears the changed flag.
 * Loading uses the base's loadFrom, except in merge mode, where loadDocument is called directly so
 * the document keeps its own file.
 */
#include "app/SwDocument.h"

#include "engine/SwDocumentFile.h"
#include "engine/SwEngine.h"
#include "engine/SwEngineView.h"
#include "framework/CApplication.h"
#include "framework/CUserQuestions.h"

const char* const SwDocument::untitledTitle = "Untitled";
const char* const SwDocument::chooseFileTitle = "Choose a ";
const char* const SwDocument::toOpenTitleEnd = " file to open";
const char* const SwDocument::toSaveTitleEnd = " file to save";
const char* const SwDocument::closingTitle = "Closing document...";
const char* const SwDocument::saveChangesQuestion = "Do you want to save the changes to \"";
const char* const SwDocument::openFailedTitle = "Failed to open file...";
const char* const SwDocument::openFailedMessage = "There was an error while trying to load the file: ";
const char* const SwDocument::saveFailedTitle = "Error writing to file...";
const char* const SwDocument::saveFailedMessage = "An error occurred while trying to save \"";
const char* const SwDocument::saveFailedMessageEnd = "\" to the file: ";
const char* const SwDocument::missingFileMessage = "The file doesn't exist";
const char* const SwDocument::cancelledMessage = "User cancelled";
const char* const SwDocument::unnamedFileName = "unnamed";

static juce::String swDocumentPattern()
{
    // The chooser pattern is a wildcard in front of the document extension, so only document files
    // are offered.
    return juce::String ("*") + SwDocumentFile::documentExtension;
}

// The base class gets the extension, the pattern and both chooser titles. The engine is then
// created if needed, reset and given a new document, so each SwDocument starts from a fresh engine
// document.
SwDocument::SwDocument()
    : juce::FileBasedDocument (SwDocumentFile::documentExtension, swDocumentPattern(),
                               chooseFileTitle + getApplicationName() + toOpenTitleEnd,
                               chooseFileTitle + getApplicationName() + toSaveTitleEnd)
{
    auto* engine = SwEngine::getInstance (true);
    engine->reset (true, true, true);
    engine->newDocument();
}

SwDocument::~SwDocument() = default;

juce::String SwDocument::getApplicationName()
{
    return SwEngineView::get().getApplicationName();
}

juce::String SwDocument::getDocumentTitle()
{
    return title;
}

juce::Result SwDocument::loadDocument (const juce::File& file)
{
    const auto result = SwDocumentFile::load (file, mergeMode);

    // A merge keeps the title of the document merged into.
    if (result.wasOk() && ! mergeMode)
        title = file.getFileNameWithoutExtension();

    return result;
}

juce::Result SwDocument::saveDocument (const juce::File& file)
{
    return SwDocumentFile::save (file);
}

juce::File SwDocument::getLastDocumentOpened()
{
    // Index 0 of JUCE's recent files list is the most recently added file. With no application or
    // no list, an empty File is returned.
    if (auto* app = CApplication::getInstance())
        if (auto* recent = app->getRecentFiles())
            return recent->getFile (0);

    return {};
}

void SwDocument::setLastDocumentOpened (const juce::File& file)
{
    if (auto* app = CApplication::getInstance())
    {
        // A path the preferences cannot keep would push a good one out of the list and then
        // be lost itself.
        if (auto* recent = app->getRecentFiles(); recent != nullptr && CApplication::isStorableRecentFile (file.getFullPathName()))
            recent->addFile (file);

        // The "Open Recent" menu follows.
        if (auto* commands = app->getCommandManager())
            commands->commandStatusChanged();
    }
}

//==============================================================================
juce::Result SwDocument::loadFrom (const juce::File& file, bool showMessageOnFailure)
{
    auto result = juce::Result::ok();

    if (! mergeMode)
    {
        // The base's loadFrom is told not to show its own failure box, so the report below is the
        // only one. On success the base adopts the file, clears the changed flag and records the
        // file as recently opened.
        result = juce::FileBasedDocument::loadFrom (file, false);
    }
    else if (! file.existsAsFile())
    {
        // A missing file fails before the engine is touched.
        result = juce::Result::fail (missingFileMessage);
    }
    else
    {
        // The merged content exists only in memory: the document stays bound to its own file
        // and counts as changed, so Save does not overwrite the merged-in file and quitting
        // asks before the merge is lost.
        result = loadDocument (file);

        if (result.wasOk())
        {
            setLastDocumentOpened (file);
            changed();
        }
    }

    if (result.failed() && showMessageOnFailure)
        reportLoadFailure (file, result);

    return result;
}

juce::Result SwDocument::loadFromUserSpecifiedFile (bool showMessageOnFailure)
{
    const auto chosen = CUserQuestions::get().chooseFileToOpen (
        chooseFileTitle + getApplicationName() + toOpenTitleEnd, getLastDocumentOpened(), swDocumentPattern());

    // An empty File from the chooser means the user cancelled. That returns a failure with no
    // message, since loadFrom is never reached.
    if (chosen == juce::File())
        return juce::Result::fail (cancelledMessage);

    return loadFrom (chosen, showMessageOnFailure);
}

//==============================================================================
juce::FileBasedDocument::SaveResult SwDocument::saveIfNeededAndUserAgrees()
{
    if (! hasChangedSinceSaved())
        return savedOk;

    switch (CUserQuestions::get().askToSaveChanges (closingTitle, saveChangesQuestion + title + "\"?"))
    {
        // This may still open a chooser when the document has no file yet, and its result, a
        // cancel there included, is returned as it is.
        case CUserQuestions::SaveAnswer::save:    return save (true, true);
        case CUserQuestions::SaveAnswer::discard: return savedOk;
        case CUserQuestions::SaveAnswer::cancel:  break;
    }

    return userCancelledSave;
}

juce::FileBasedDocument::SaveResult SwDocument::save (bool askUserForFileIfNotSpecified, bool showMessageOnFailure)
{
    // The document's own file needs no overwrite warning. An untitled document has an empty file,
    // which saveAs turns into a chooser when that is allowed.
    return saveAs (getFile(), false, askUserForFileIfNotSpecified, showMessageOnFailure);
}

juce::FileBasedDocument::SaveResult SwDocument::saveAs (const juce::File& newFile, bool warnAboutOverwritingExistingFiles,
                                                        bool askUserForFileIfNotSpecified, bool showMessageOnFailure)
{
    if (newFile == juce::File())
        return askUserForFileIfNotSpecified ? saveAsInteractive (true) : failedToWriteToFile;

    if (warnAboutOverwritingExistingFiles && newFile.exists() && ! CUserQuestions::get().confirmOverwrite (newFile))
        return userCancelledSave;

    const auto result = saveDocument (newFile);

    // On failure the document's file, title and changed flag are left alone, so it still counts as
    // unsaved.
    if (result.failed())
    {
        if (showMessageOnFailure)
            reportSaveFailure (newFile, result);
        return failedToWriteToFile;
    }

    // The document is now that file, and is called after it.
    if (newFile != getFile())
    {
        setFile (newFile);
        title = newFile.getFileNameWithoutExtension();
    }

    setChangedFlag (false);
    return savedOk;
}

juce::FileBasedDocument::SaveResult SwDocument::saveAsInteractive (bool warnAboutOverwritingExistingFiles)
{
    // A name typed without extension gets the document's.
    const auto chosen = CUserQuestions::get().chooseFileToSaveAs (chooseFileTitle + getApplicationName() + toSaveTitleEnd,
                                                                  getSaveAsStartFile(), SwDocumentFile::documentExtension,
                                                                  warnAboutOverwritingExistingFiles);
    if (chosen == juce::File())
        return userCancelledSave;

    // The chooser has already handled any overwrite warning, so saveAs gets no warning and no
    // further chooser, but does show failure messages.
    const auto result = saveAs (chosen, false, false, true);

    if (result == savedOk)
        setLastDocumentOpened (chosen);

    return result;
}

juce::FileBasedDocument::SaveResult SwDocument::saveCopy (const juce::File& file)
{
    const auto result = saveDocument (file);

    if (result.failed())
    {
        reportSaveFailure (file, result);
        return failedToWriteToFile;
    }

    return savedOk;
}

juce::File SwDocument::getSaveAsStartFile()
{
    // Beside the document's file (or the last one opened), named after the document.
    auto start = getFile().existsAsFile() ? getFile() : getLastDocumentOpened();
    // createLegalFileName removes characters a file name may not hold, and a title with nothing
    // left becomes "unnamed".
    auto name = juce::File::createLegalFileName (title);

    if (name.isEmpty())
        name = unnamedFileName;

    // When neither the start file nor its folder exists, as for a new document with no recent
    // files, the suggestion goes into the user's documents folder, for example Documents/Untitled.
    // getSuggestedSaveAsFile then applies the document extension.
    start = (start.existsAsFile() || start.getParentDirectory().isDirectory())
                ? start.getSiblingFile (name)
                : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile (name);

    return getSuggestedSaveAsFile (start);
}

void SwDocument::reportLoadFailure (const juce::File& file, const juce::Result& result)
{
    // The message gives the fixed sentence, then the full path on its own line, a blank line, and
    // the error text from the reader.
    CUserQuestions::get().showMessage (CUserQuestions::Icon::warning, openFailedTitle,
                                       openFailedMessage + juce::String ("\n") + file.getFullPathName() + "\n\n"
                                           + result.getErrorMessage());
}

void SwDocument::reportSaveFailure (const juce::File& file, const juce::Result& result)
{
    CUserQuestions::get().showMessage (CUserQuestions::Icon::warning, saveFailedTitle,
                                       saveFailedMessage + title + saveFailedMessageEnd + "\n" + file.getFullPathName()
                                           + "\n\n" + result.getErrorMessage());
}

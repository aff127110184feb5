#pragma once

#include "framework/CPrefsSnapshot.h"
#include "framework/CSafeFileReader.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

class CQuitSignals;
class JAboutComponent;

/** The reusable base of a desktop application: it owns the command manager, the list of
    recently opened files, the tooltip window and an optional log file, reads the preferences
    file before the application builds itself and writes it again at shutdown, and carries out
    five commands of its own (About, Tooltips, Online help, Save As Default, Quit). Everything
    particular to one application is reached through its pure operations. */
class CApplication : public juce::JUCEApplication,
                     public juce::MenuBarModel
{
public:
    enum CommandIds
    {
        aboutCommand = 1,
        tooltipsCommand = 2,
        onlineHelpCommand = 3,
        saveAsDefaultCommand = 4,
        quitCommand = juce::StandardApplicationCommandIDs::quit
    };

    explicit CApplication (bool useLogFile);
    ~CApplication() override;

    // ---- juce::JUCEApplication -------------------------------------------------------------
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;

    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    // ---- files -------------------------------------------------------------------------------
    /** The preferences file; JUCE's nonexistent file when its folder cannot be made. */
    juce::File getPreferencesFile();

    /** The full path of the default document; empty when its folder cannot be made. */
    juce::String getDefaultDocumentFile();

    /** The file a damaged preferences file is kept as: its name followed by ".bad". */
    juce::File getDamagedPreferencesFile();

    /** Reads the preferences file into the snapshot. A file that exists but cannot be read
        (not XML, XML of another kind, cut short, too large) is kept as the damaged preferences
        file, replacing an older one, and the snapshot stays as without a file; the result then
        fails with the message for the user. When it cannot be kept, or is no regular file, the
        file is left as it is and is not replaced at the end of this run. */
    juce::Result loadPreferencesFile (CPrefsSnapshot& snapshot);

    /** The root element of a preferences file of these bytes; null when they are none: not
        XML that can be read safely, or XML of another kind. */
    static std::unique_ptr<juce::XmlElement> parsePreferences (const juce::MemoryBlock& bytes);

    /** Writes the preferences file; the result's message is for the user. */
    juce::Result savePreferencesFile();

    /** What the base takes from the preferences: the recent files' text (one path per line)
        and whether the tooltips show. */
    struct BasePreferences
    {
        juce::String recentFiles;
        bool tooltipsVisible = false;
    };

    /** The base's values from a snapshot; those of no file when it is not loaded. */
    static BasePreferences readBasePreferences (CPrefsSnapshot& snapshot);

    /** Writes a copy of the document to the default document's file. */
    void saveAsDefault();

    /** Lets the user pick a folder and unpacks the in-memory zip archive below it. Files of
        the same names are replaced only when the user agrees (once for all of them); nothing is
        written through a symbolic link, and the examples so refused are reported. A failure to
        write is reported with its reason; success and cancelling are silent. Every file
        written is new, dated when it is written. */
    void extractArchive (const void* data, size_t size);

    /** A start-up failure: the "Fatal error" box, then the application quits. */
    void fatalError (const juce::String& text, const juce::String& detail);

    // ---- what the application and its windows use ---------------------------------------------
    juce::ApplicationCommandManager* getCommandManager() const { return commandManager.get(); }
    juce::RecentlyOpenedFilesList* getRecentFiles() const { return recentFiles.get(); }
    bool areTooltipsVisible() const { return tooltipWindow != nullptr; }

    /** Whether the preferences file can keep this path among the recent files: one path per
        line, so none with a line break, nor with a character XML cannot carry. */
    static bool isStorableRecentFile (const juce::String& path);

    /** The running application, or null. */
    static CApplication* getInstance();

    /** Opened by the About box's store link. */
    juce::String storePageAddress;
    /** Opened by the Online help command and the About box's home-page link. */
    juce::String onlineHelpAddress;
    /** The suffix of the default document's file (".slw"). */
    juce::String documentExtension;

    // Names in the preferences file.
    static const char* const preferencesTag;       // "preferences"
    static const char* const versionAttribute;     // "version"
    static const char* const recentFilesTag;       // "recent_files"
    static const char* const tooltipsTag;          // "tooltips"
    static const char* const visibleAttribute;     // "visible"
    static const char* const preferencesFileName;  // "preferences"
    static const char* const preferencesSuffix;    // ".xml"
    static const char* const damagedSuffix;        // ".bad"
    static const char* const defaultDocumentName;  // "default"

    /** A preferences file is a few kilobytes; one larger than this is no preferences file. */
    static constexpr juce::int64 maxPreferencesSize = 1024 * 1024;

    static constexpr int tooltipDelayMs = 700;
    static constexpr int logFileSizeLimit = 128 * 1024;
    static constexpr int preferencesLineWrap = 60;

    static const char* const fatalErrorTitle;       // "Fatal error"
    static const char* const fatalErrorEnd;         // "\nApplication will quit."
    static const char* const chooseExamplesFolderTitle; // "Choose a folder for the examples"
    static const char* const extractFailedTitle;    // "Extract Examples"
    static const char* const extractFailedMessage;  // "Unable to write the examples to "
    static const char* const archiveLinkMessage;    // "The archive holds a link, which is not extracted: "
    static const char* const archiveOutsideMessage; // "The archive holds an entry outside its folder, which is not extracted: "
    static const char* const replaceExamplesQuestion; // "These examples are in the chosen folder already:\n"
    static const char* const replaceExamplesQuestionEnd;
    static const char* const examplesLinkedMessage; // "These examples were not written, since a symbolic link stands in their place:\n"
    static const char* const preferencesTitle;      // "Preferences"
    static const char* const damagedPreferencesMessage; // "The preferences file cannot be read: "
    static const char* const damagedKeptMessage;
    static const char* const damagedNotKeptMessage;
    static const char* const damagedNotKeptEnd;
    static const char* const notRegularPreferencesMessage;
    static const char* const unreadableReason;      // "it cannot be read"
    static const char* const preferencesNotSavedMessage; // "Unable to save the preferences to "
    static const char* const noSettingsFolderReason;
    static const char* const saveAsDefaultName;     // "Save As Default"
    static const char* const defaultDocumentFailedMessage; // "Unable to make the folder of the default document: "

    // ---- what the concrete application supplies ------------------------------------------------
    /** The look-and-feel made the default at start-up. */
    virtual juce::LookAndFeel* getDefaultLookAndFeel() = 0;

    /** Gives the About box its image, texts and links. */
    virtual void fillAboutComponent (JAboutComponent& component) = 0;

    /** Builds the application once the preferences are read. */
    virtual void initialiseApplication (const juce::String& commandLine, CPrefsSnapshot& snapshot) = 0;

    /** Deletes what initialiseApplication built. */
    virtual void shutdownApplication() = 0;

    /** Appends the application's elements to the preferences file's root. */
    virtual void savePreferences (juce::XmlElement& root) = 0;

    /** Copies the application's values from the preferences file into the snapshot. */
    virtual void loadPreferences (const juce::XmlElement& root, const juce::String& version,
                                  CPrefsSnapshot& snapshot) = 0;

    /** Writes the current document to the file without asking. */
    virtual void saveDocumentAs (const juce::File& file) = 0;

    /** Opens the document file at the path (absolute, or relative to the working folder). */
    virtual void openDocument (const juce::String& path) = 0;

protected:
    /** The folder of the preferences file and the default document: the application's folder
        in the user's application data folder. */
    virtual juce::File getSettingsFolder();

    /** Ends the event loop, and with it the application. */
    virtual void quitEventLoop();

    /** The orderly end that the user asked for: the preferences are written while the windows
        can still say that the write failed, then the event loop ends. */
    void quitAfterSavingPreferences();

private:
    void showAboutBox();
    void setTooltipsVisible (bool visible);
    void log (const juce::String& text);

    /** A signal to end the program: whatever is modal ends as if cancelled and the program
        quits; shutdown writes the preferences. A changed document is neither saved nor asked
        about: nobody may be there to answer. */
    void quitOnSignal();

    /** The recent files' text as the preferences file keeps it: one path per line, most recent
        first, the paths that could not read back as they are left out. */
    static juce::String getStoredRecentFiles (const juce::RecentlyOpenedFilesList& list);

    juce::Result keepDamagedPreferences (const juce::File& file, CSafeFileReader::Status status,
                                         const juce::MemoryBlock& bytes, const struct stat& measured);

    const bool useLogFile;
    std::unique_ptr<juce::FileLogger> logger;
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;
    std::unique_ptr<juce::RecentlyOpenedFilesList> recentFiles;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    std::unique_ptr<CQuitSignals> quitSignals;

    /** The preferences file was damaged and could not be kept: it is not replaced. */
    bool keepPreferencesFile = false;
    /** Written already by the quit the user asked for. */
    bool preferencesSaved = false;
    bool quittingOnSignal = false;

    JUCE_DECLARE_NON_COPYABLE (CApplication)
};

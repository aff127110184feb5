#pragma once

#include "framework/CApplication.h"

#include <memory>

class SwApplicationView;
class SwDocument;
class SwEngine;
class SwWindow;

/** The application object: builds the main window, hands the engine its MIDI settings, owns
    the document, carries out the application's commands and menus, and decides about
    quitting. Whatever changes the document reports it here (documentChanged). */
class SwApplication : public CApplication,
                      private juce::Timer
{
public:
    enum CommandIds
    {
        newCommand = 10,
        openCommand = 11,
        mergeCommand = 12,
        saveCommand = 13,
        saveAsCommand = 14,
        extractExamplesCommand = 15,
        minimizeCommand = 16,
        zoomCommand = 17,
        preferencesCommand = 18,
        editorCommand = 19
    };

    /** Items of the "Open Recent" menu: the first id plus the file's index in the list. */
    static constexpr int firstRecentFileId = 101;
    static constexpr int lastRecentFileId = 4096;

    SwApplication();
    ~SwApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;

    /** The close button, the Quit command and the system: ignored while a dialog, message box
        or chooser is open; a changed document is offered for saving first. */
    void systemRequestedQuit() override;

    // ---- commands and menus -----------------------------------------------------------------
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    // ---- the application's part of the base ----------------------------------------------------
    juce::LookAndFeel* getDefaultLookAndFeel() override;
    void fillAboutComponent (JAboutComponent& component) override;
    void initialiseApplication (const juce::String& commandLine, CPrefsSnapshot& snapshot) override;
    void shutdownApplication() override;
    void savePreferences (juce::XmlElement& root) override;
    void loadPreferences (const juce::XmlElement& root, const juce::String& version, CPrefsSnapshot& snapshot) override;
    void saveDocumentAs (const juce::File& file) override;

    /** Opens a document handed over by the system, dropped on the main window or named on the
        command line, after the question whether to save the current one. While a dialog,
        message box or chooser is open it waits until all are closed: a document is never
        replaced under them. */
    void openDocument (const juce::String& path) override;

    /** The document's content changed: marks it changed and refreshes the window title. */
    void documentChanged();

    SwWindow* getMainWindow() const { return mainWindow.get(); }
    SwDocument* getDocument() const { return document.get(); }

    /** The preferences pages' help texts: 0 navigation, 1 reference bank. */
    juce::String getHelpText (int index) const;

    /** The running application, or null. */
    static SwApplication* getInstance();

    /** Hands the engine the MIDI settings of the snapshot (section "midi_in"), as start-up
        does: with a file read, the FCB1010's output, the reference bank and the learnt codes;
        always, the input device and channel. Every number goes through the checked conversion
        into its field's range: a value the file lacks, or that is no number or out of range,
        keeps the engine's own (for the input, none on channel 1). */
    static void applyMidiSettings (CPrefsSnapshot& snapshot, SwEngine& engine);

    /** The window states of the snapshot, as stored (empty when absent). */
    struct WindowStates
    {
        juce::String mainWindow, editor, preferences;
    };

    static WindowStates readWindowStates (CPrefsSnapshot& snapshot);

    static const char* const applicationName;    // "Solewise"
    static const char* const applicationVersion; // "2.0.1"

    // Names in the preferences file.
    static const char* const midiInTag;      // "midi_in"
    static const char* const mainWindowTag;  // "main_window"
    static const char* const stateAttribute; // "state"

    static const char* const mergedTitle;   // "File merging"
    static const char* const mergedMessage; // "Merging succesful."

    static constexpr int pendingOpenCheckMs = 100;

protected:
    /** Opens a pending document once nothing modal is open (checked every pendingOpenCheckMs). */
    void timerCallback() override;

private:
    void openWhenNoModalIsOpen (const juce::File& file);
    void openNow (const juce::File& file);
    void newDocument();
    void openWithChooser (bool merge);
    void updateTitle();
    void showPreferences();
    void showEditor();
    void extractExamples();

    std::unique_ptr<SwApplicationView> engineView;
    std::unique_ptr<SwWindow> mainWindow;
    std::unique_ptr<SwDocument> document;
    juce::StringArray menuBarNames;
    std::unique_ptr<juce::StringArray> helpTexts;

    /** A document handed over while something modal was open, opened once nothing is. */
    juce::File pendingDocument;

    JUCE_DECLARE_NON_COPYABLE (SwApplication)
};

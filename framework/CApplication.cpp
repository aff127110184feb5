/*
 * Starts and ends the application and carries out the base's five commands. initialise sets up the
 * log, signal handling, the default look-and-feel, the preferences, the command manager, the
 * recent files and the tooltips, and then lets the concrete application build itself from the same
 * snapshot. shutdown undoes this in close to the reverse order: it writes the preferences unless
 * quitAfterSavingPreferences has already done so, lets the application delete what it built, frees
 * the base's objects, and closes the log last. The flags preferencesSaved and quittingOnSignal
 * pass state between the quit paths and shutdown. getCommandInfo describes each command and
 * perform carries it out, both reading the tooltip window and the online help address.
 */
#include "framework/CApplication.h"

#include "framework/CDialogLookAndFeel.h"
#include "framework/CQuitSignals.h"
#include "framework/CSimpleDialog.h"
#include "framework/CStMenuLock.h"
#include "framework/CUserQuestions.h"
#include "framework/JAboutComponent.h"

// Start-up, shutdown and the base's commands. The preferences file, the default document and
// the archive are in CApplicationFiles.cpp.

const char* const CApplication::fatalErrorTitle = "Fatal error";
const char* const CApplication::fatalErrorEnd = "\nApplication will quit.";
const char* const CApplication::saveAsDefaultName = "Save As Default";

static const char* const appCommandCategory = "Application";
static const char* const appAboutName = "About ";
static const char* const appAboutDescription = "Shows information about the ";
static const char* const appAboutDescriptionEnd = " application";
static const char* const appTooltipsName = "Tooltips";
static const char* const appTooltipsDescription = "Shows or hides tooltips";
static const char* const appOnlineHelpName = "Online help";
static const char* const appOnlineHelpDescription = "Opens the online help page in the default browser";
static const char* const appSaveAsDefaultDescription = "Saves this document as the one that will be loaded by the application at start up";
static const char* const appQuitName = "Quit";
static const char* const appQuitDescription = "Quits ";
static const char* const appLogFileSuffix = "_log.txt";
static const char* const appLogWelcome = "version ";
static const char* const appLogStart = "CApplication::initialise() commandLine: ";
static const char* const appLogAnotherInstance = "anotherInstanceStarted() commandLine: ";

CApplication::CApplication (bool shouldUseLogFile)
    : useLogFile (shouldUseLogFile)
{
}

CApplication::~CApplication() = default;

CApplication* CApplication::getInstance()
{
    // The dynamic_cast gives null when no application runs or the running one is not a
    // CApplication.
    return dynamic_cast<CApplication*> (juce::JUCEApplicationBase::getInstance());
}

//==============================================================================
void CApplication::initialise (const juce::String& commandLine)
{
    if (useLogFile)
    {
        // The unique_ptr owns the logger and juce::Logger only points at it, so shutdown clears
        // the current logger before it resets this one.
        logger.reset (juce::FileLogger::createDefaultAppLogger (getApplicationName(),
                                                                getApplicationName() + appLogFileSuffix,
                                                                appLogWelcome + getApplicationVersion(),
                                                                logFileSizeLimit));
        juce::Logger::setCurrentLogger (logger.get());
        log (appLogStart + commandLine.quoted());
        log ({});
    }

    // From the first moment: a logout during start-up still ends the program in order. The
    // signals have been blocked since main, so one that came before waits for this.
    quitSignals = std::make_unique<CQuitSignals> ([this] (int) { quitOnSignal(); });

    // When no file is read, the snapshot stays unloaded and readBasePreferences returns the values
    // of no file.
    CPrefsSnapshot snapshot;

    // This is set before any window exists, so every component built later takes this
    // look-and-feel.
    juce::LookAndFeel::setDefaultLookAndFeel (getDefaultLookAndFeel());

    // A failure is kept and shown only at the end, once initialiseApplication has put up the main
    // window.
    const auto preferencesRead = loadPreferencesFile (snapshot);

    commandManager = std::make_unique<juce::ApplicationCommandManager>();
    recentFiles = std::make_unique<juce::RecentlyOpenedFilesList>();

    const auto base = readBasePreferences (snapshot);
    recentFiles->restoreFromString (base.recentFiles);

    if (base.tooltipsVisible)
        setTooltipsVisible (true);

    setApplicationCommandManagerToWatch (commandManager.get());
    CStMenuLock::setCommandManager (commandManager.get());

    // The application reads its own values from the snapshot the base has just read from.
    initialiseApplication (commandLine, snapshot);

    // Once, with the main window up.
    if (preferencesRead.failed())
        CUserQuestions::get().showMessage (CUserQuestions::Icon::warning, preferencesTitle, preferencesRead.getErrorMessage());
}

CApplication::BasePreferences CApplication::readBasePreferences (CPrefsSnapshot& snapshot)
{
    BasePreferences preferences;

    // With no file loaded, the defaults hold: empty recent files and hidden tooltips.
    if (! snapshot.loaded)
        return preferences;

    snapshot.section = recentFilesTag;
    preferences.recentFiles = snapshot.getString ({}, {});

    snapshot.section = tooltipsTag;
    preferences.tooltipsVisible = snapshot.getBool (visibleAttribute, false);
    return preferences;
}

void CApplication::shutdown()
{
    // Both are detached here because the manager itself is reset further down.
    setApplicationCommandManagerToWatch (nullptr);
    CStMenuLock::setCommandManager (nullptr);

    // The event loop has ended: no box can show any more, so a failure goes to the log.
    if (! preferencesSaved)
    {
        const auto saved = savePreferencesFile();
        if (saved.failed())
            juce::Logger::writeToLog (saved.getErrorMessage());
    }

    // This runs before the base's objects are reset, so the application's windows can still reach
    // the command manager and recent files while they close.
    shutdownApplication();

    recentFiles.reset();
    tooltipWindow.reset();
    commandManager.reset();

    // Passing false makes getInstance create nothing, and deleting a null pointer does nothing.
    delete CDialogLookAndFeel::getInstance (false);

    // Until here a second SIGTERM or SIGINT cuts a hanging shutdown short. The signals stay
    // blocked: one that comes in the last moments waits and goes with the process.
    quitSignals.reset();

    // The log goes last, so a failed save reported in shutdown still reaches the file.
    if (useLogFile)
    {
        juce::Logger::setCurrentLogger (nullptr);
        logger.reset();
    }
}

void CApplication::quitAfterSavingPreferences()
{
    const auto saved = savePreferencesFile();
    // This is set even when the save failed: the user has seen the reason, and shutdown does not
    // try again.
    preferencesSaved = true;

    if (saved.failed())
        CUserQuestions::get().showMessage (CUserQuestions::Icon::warning, preferencesTitle, saved.getErrorMessage());

    quitEventLoop();
}

void CApplication::quitOnSignal()
{
    // A second signal that comes while quitting returns at once, so nothing is cancelled or quit
    // twice.
    if (quittingOnSignal)
        return;

    quittingOnSignal = true;

    // Boxes, dialogs and choosers end as if cancelled, in their own order, before the loop
    // ends; a save question so ended saves nothing.
    if (auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating())
        modal->cancelAllModalComponents();

    quitEventLoop();
}

void CApplication::anotherInstanceStarted (const juce::String& commandLine)
{
    if (useLogFile)
    {
        log (appLogAnotherInstance + commandLine.quoted());
        log ({});
    }

    // An empty command line opens nothing. A quoted path such as "\"/a b.slw\"" is trimmed and
    // unquoted, so the document opened is /a b.slw.
    const auto path = commandLine.trim();
    if (path.isNotEmpty())
        openDocument (path.unquoted());
}

void CApplication::fatalError (const juce::String& text, const juce::String& detail)
{
    // For example, text "No file" and detail "code 3" show "No file\n(code 3)" followed by
    // fatalErrorEnd.
    CUserQuestions::get().showMessage (CUserQuestions::Icon::warning, fatalErrorTitle,
                                       text + "\n(" + detail + ")" + fatalErrorEnd);
    quitEventLoop();
}

void CApplication::quitEventLoop()
{
    quit();
}

void CApplication::log (const juce::String& text)
{
    if (logger != nullptr)
        logger->logMessage (text);
}

//==============================================================================
void CApplication::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // These five ids are the only commands this class handles; perform returns false for any
    // other.
    commands.addArray ({ aboutCommand, tooltipsCommand, onlineHelpCommand, saveAsDefaultCommand, quitCommand });
}

void CApplication::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    const auto name = getApplicationName();

    switch (commandID)
    {
        case aboutCommand:
            result.setInfo (appAboutName + name, appAboutDescription + name + appAboutDescriptionEnd, appCommandCategory, 0);
            break;

        case tooltipsCommand:
            result.setInfo (appTooltipsName, appTooltipsDescription, appCommandCategory, 0);
            // The tick follows whether a tooltip window exists, and setTooltipsVisible reports
            // every change to the manager.
            result.setTicked (tooltipWindow != nullptr);
            break;

        case onlineHelpCommand:
            result.setInfo (appOnlineHelpName, appOnlineHelpDescription, appCommandCategory, 0);
            // perform checks the address again, since a command can still be invoked directly.
            result.setActive (onlineHelpAddress.isNotEmpty());
            break;

        case saveAsDefaultCommand:
            result.setInfo (saveAsDefaultName, appSaveAsDefaultDescription, appCommandCategory, 0);
            // This stays disabled while a CStMenuLock is held, such as during saveAsDefault
            // itself.
            result.setActive (! CStMenuLock::isLocked());
            break;

        case quitCommand:
            result.setInfo (appQuitName, appQuitDescription + name + ".", appCommandCategory, 0);
            result.addDefaultKeypress ('q', juce::ModifierKeys::commandModifier);
            break;

        default:
            break;
    }
}

bool CApplication::perform (const InvocationInfo& info)
{
    switch (info.commandID)
    {
        case aboutCommand:
            showAboutBox();
            return true;

        case tooltipsCommand:
            // This toggles: a window is created when there is none and removed when there is one.
            setTooltipsVisible (tooltipWindow == nullptr);
            return true;

        case onlineHelpCommand:
            if (onlineHelpAddress.isNotEmpty())
                juce::URL (onlineHelpAddress).launchInDefaultBrowser();
            return true;

        case saveAsDefaultCommand:
            saveAsDefault();
            return true;

        case quitCommand:
            // The quit goes through systemRequestedQuit, so the application decides how to end
            // rather than the loop stopping here.
            systemRequestedQuit();
            return true;

        default:
            // Returning false tells the manager that this target did not handle the command.
            return false;
    }
}

void CApplication::setTooltipsVisible (bool visible)
{
    if (visible)
        tooltipWindow = std::make_unique<juce::TooltipWindow> (nullptr, tooltipDelayMs);
    else
        tooltipWindow.reset();

    // The null check lets this run when no command manager exists. The status change refreshes the
    // Tooltips tick.
    if (commandManager != nullptr)
        commandManager->commandStatusChanged();
}

void CApplication::showAboutBox()
{
    // Made anew for every showing; the dialog owns the content and its run holds the menu lock.
    auto* about = new JAboutComponent();
    // The concrete application supplies the image, texts and links.
    fillAboutComponent (*about);

    CSimpleDialog dialog (appAboutName + getApplicationName());
    dialog.addComponent (about, true);
    dialog.run();
}

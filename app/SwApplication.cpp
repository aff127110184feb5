#include "app/SwApplication.h"

#include "app/SwApplicationView.h"
#include "app/SwDocument.h"
#include "app/SwWindow.h"
#include "editor/SwEditor.h"
#include "engine/SwDocumentFile.h"
#include "engine/SwEngine.h"
#include "engine/SwEngineView.h"
#include "engine/SwPatch.h"
#include "framework/CStMenuLock.h"
#include "framework/CXmlReader.h"
#include "framework/JAboutComponent.h"
#include "prefs/SwPrefsDlg.h"
#include "prefs/SwPrefsHelp.h"
#include "ui/SwFCBLookAndFeel.h"
#include "ui/SwLookAndFeel.h"
#include "ui/SwResources.h"

#include <limits>

// Start-up, shutdown, the preferences, opening documents. The commands and menus are in
// SwApplicationCommands.cpp.

const char* const SwApplication::applicationName = SwEngineView::defaultApplicationName;
const char* const SwApplication::applicationVersion = SOLEWISE_VERSION_STRING;

const char* const SwApplication::midiInTag = "midi_in";
const char* const SwApplication::mainWindowTag = "main_window";
const char* const SwApplication::stateAttribute = "state";

static const char* const appFileMenu = "File";
static const char* const appEditMenu = "Edit";
static const char* const appWindowMenu = "Window";
static const char* const appHelpMenu = "Help";

static const char* const appStartFailed = "Unable to start application.";
static const char* const appStartFailedDetail = "Not enough memory.";

static const char* const appDescription = "A tool to extend the Behringer FCB1010 MIDI foot controller capabilities";
static const char* const appRating = "If you like this application, please take the time to rate it and write a review where you downloaded it!";
static const char* const appNotice = "\xc2\xa9 2024 The Solewise developers";
static const char* const appGoTo = "Go to ";
static const char* const appStoreLinkEnd = " download page";
static const char* const appHomeLinkEnd = " home page";

static const char* const appNavigationHelp =
    "Use navigation to select patches with the FCB 1010 footswitches. This mode is not available when the 'reference bank' "
    "preference is set to 'all banks', since then you are using the FCB 1010 up/down keys to set the current patch.\n\n"
    "Set the property of the activation footswitch to 'none' to disable the navigation mode, leaving all the footswitches "
    "in a patch available for your commands.\n\n"
    "When the navigation mode is active, the footswitches in the main window perform these actions.";

static const char* const appReferenceBankHelp =
    "There are two ways to use Solewise in relation to the FCB 1010 banks: using a single reference bank or all the ten banks.\n\n"
    "If you choose to use a single reference bank, you can define special 'go to patch' actions and use up to 32768 patches, "
    "but you will need to use Solewise's 'navigation' mode to select them using the pedalboard.\n\n"
    "If you choose the 'all banks' option, you are able to use 10 patches at most, but with a one-to-one correspondance "
    "between FCB 1010's banks and Solewise's patches, that you will select using the FCB 1010 up/down keys.\n\n"
    "This setting also influences the way your FCB 1010 has to be programmed, altough this is normally managed automatically "
    "by Solewise. Please refer to the manual for further information about this.";

SwApplication::SwApplication()
    : CApplication (false)
{
}

SwApplication::~SwApplication() = default;

SwApplication* SwApplication::getInstance()
{
    return dynamic_cast<SwApplication*> (juce::JUCEApplicationBase::getInstance());
}

const juce::String SwApplication::getApplicationName() { return applicationName; }
const juce::String SwApplication::getApplicationVersion() { return applicationVersion; }
bool SwApplication::moreThanOneInstanceAllowed() { return true; }

juce::String SwApplication::getHelpText (int index) const
{
    return helpTexts != nullptr ? (*helpTexts)[index] : juce::String();
}

juce::LookAndFeel* SwApplication::getDefaultLookAndFeel()
{
    return SwLookAndFeel::getInstance (true);
}

void SwApplication::fillAboutComponent (JAboutComponent& component)
{
    const auto name = getApplicationName();
    const auto image = SwResources::getApplicationImage();
    component.setContents (juce::ImageCache::getFromMemory (image.data, (int) image.size), name, getApplicationVersion(), appDescription, appRating,
                           juce::CharPointer_UTF8 (appNotice), appGoTo + name + appStoreLinkEnd,
                           juce::URL (storePageAddress), appGoTo + name + appHomeLinkEnd, juce::URL (onlineHelpAddress));
}

//==============================================================================
void SwApplication::initialiseApplication (const juce::String& commandLine, CPrefsSnapshot& snapshot)
{
    // The engine reaches the windows through this view from its very first moment.
    engineView = std::make_unique<SwApplicationView>();
    SwEngineView::set (engineView.get());

    menuBarNames = { appFileMenu, appEditMenu, appWindowMenu, appHelpMenu };

    // The program has no web pages: with no store or help address, the About box shows no
    // links and Online help stays off.
    storePageAddress = {};
    onlineHelpAddress = {};

    helpTexts = std::make_unique<juce::StringArray> (juce::StringArray { appNavigationHelp, appReferenceBankHelp });
    SwPrefsHelp::setHelpTexts (helpTexts.get());

    mainWindow = std::make_unique<SwWindow>();

    if (snapshot.loaded)
    {
        const auto states = readWindowStates (snapshot);

        // A place from the file may lie anywhere, at any size: the window comes up on a
        // display at the size it really has.
        mainWindow->restorePlace (states.mainWindow);

        if (auto* editor = SwEditor::getInstance (true))
        {
            editor->saveWindowState (states.editor);
            SwEditor::deleteInstance();
        }

        if (auto* prefs = SwPrefsDlg::getInstance (true))
        {
            prefs->saveWindowState (states.preferences);
            SwPrefsDlg::deleteInstance();
        }
    }

    applyMidiSettings (snapshot, *SwEngine::getInstance (true));

    mainWindow->setVisible (true);

    try
    {
        document = std::make_unique<SwDocument>();
    }
    catch (const std::bad_alloc&)
    {
        fatalError (appStartFailed, appStartFailedDetail);
        return;
    }

    getCommandManager()->registerAllCommandsForTarget (this);
    mainWindow->addKeyListener (getCommandManager()->getKeyMappings());

    // No application menu on this desktop: the menu bar belongs to the main window.
    mainWindow->setMenuBar (this);

    documentExtension = SwDocumentFile::documentExtension;
    updateTitle();

    // A document named on the command line opens once the program runs, as one handed over later.
    const auto path = commandLine.trim().unquoted();
    if (path.isNotEmpty())
    {
        pendingDocument = juce::File::getCurrentWorkingDirectory().getChildFile (path);
        startTimer (pendingOpenCheckMs);
    }
}

SwApplication::WindowStates SwApplication::readWindowStates (CPrefsSnapshot& snapshot)
{
    WindowStates states;
    const std::pair<const char*, juce::String*> sections[] = {
        { mainWindowTag, &states.mainWindow },
        { SwEditor::preferencesTag, &states.editor },
        { SwPrefsDlg::preferencesTag, &states.preferences },
    };

    for (const auto& [tag, state] : sections)
    {
        snapshot.section = tag;
        *state = snapshot.getString (stateAttribute, {});
    }

    return states;
}

namespace
{
/** A learnt code from the file: for a footswitch a note (0 to 127), for a pedal 128 plus its
    controller, or "none"; anything else keeps the engine's code. */
int readMidiCode (CPrefsSnapshot& snapshot, int id, int engineCode)
{
    const int lowest = SwPatch::isPedalId (id) ? SwEngine::pedalCodeOffset : 0;
    const int code = snapshot.getInt (SwEngine::getMidiCodeAttribute (id), engineCode, SwEngine::noMidiCode,
                                      lowest + SwEngine::maxCodeNumber);

    return code == SwEngine::noMidiCode || code >= lowest ? code : engineCode;
}
} // namespace

void SwApplication::applyMidiSettings (CPrefsSnapshot& snapshot, SwEngine& engine)
{
    snapshot.section = midiInTag;

    if (snapshot.loaded)
    {
        // What the file does not hold keeps the engine's own value: a file without "midi_in",
        // or with some of its values missing, must not unlearn the pedalboard.
        engine.fcbOutputDevice = snapshot.getString (SwEngine::fcbOutDeviceAttribute, engine.fcbOutputDevice);
        engine.setReferenceBank (snapshot.getInt (SwEngine::refBankAttribute, engine.referenceBank, 0, SwEngine::allBanks));

        int codes[SwPatch::lastPedalId + 1] {};
        for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastPedalId; ++id)
            codes[id] = readMidiCode (snapshot, id, engine.getMidiCode (id));

        // All codes go first, so that a stored code never finds itself taken by the engine's
        // default for another control (footswitches 1 and 2 learnt the other way round).
        for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastPedalId; ++id)
            engine.setMidiCode (id, SwEngine::noMidiCode);

        // The file holds the learnt code itself: for a pedal 128 + controller, which the engine
        // is given as the controller number; "none" stays none.
        for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastPedalId; ++id)
            engine.setMidiCode (id, SwPatch::isPedalId (id) && codes[id] != SwEngine::noMidiCode
                                        ? codes[id] - SwEngine::pedalCodeOffset
                                        : codes[id]);
    }

    // The channel as a byte: the engine makes 0 into 1 and anything above 16 into 16.
    engine.setMidiInput (snapshot.getString (SwEngine::deviceAttribute, {}),
                         snapshot.getInt (SwEngine::channelAttribute, 0, 0, std::numeric_limits<juce::uint8>::max()));
}

void SwApplication::shutdownApplication()
{
    stopTimer();

    document.reset();

    SwPrefsDlg::deleteInstance();
    SwEditor::deleteInstance();

    if (mainWindow != nullptr)
        mainWindow->setMenuBar (nullptr);

    mainWindow.reset();

    SwFCBLookAndFeel::deleteInstance();
    SwLookAndFeel::deleteInstance();

    delete SwEngine::getInstance (false);

    SwPrefsHelp::setHelpTexts (nullptr);
    helpTexts.reset();

    // The view goes after the engine: nothing may reach the windows through it any more.
    SwEngineView::set (nullptr);
    engineView.reset();
}

//==============================================================================
void SwApplication::savePreferences (juce::XmlElement& root)
{
    auto* midiIn = root.createNewChildElement (midiInTag);
    if (auto* engine = SwEngine::getInstance (false))
        engine->writePreferences (*midiIn);

    root.createNewChildElement (mainWindowTag)
        ->setAttribute (stateAttribute, mainWindow != nullptr ? mainWindow->getPlaceState() : juce::String());
    root.createNewChildElement (SwEditor::preferencesTag)
        ->setAttribute (stateAttribute, SwEditor::getInstance (true)->getWindowState());
    root.createNewChildElement (SwPrefsDlg::preferencesTag)
        ->setAttribute (stateAttribute, SwPrefsDlg::getInstance (true)->getWindowState());
}

void SwApplication::loadPreferences (const juce::XmlElement& root, const juce::String&, CPrefsSnapshot& snapshot)
{
    if (const auto* midiIn = CXmlReader::findChild (root, midiInTag))
    {
        for (const char* name : { SwEngine::deviceAttribute, SwEngine::fcbOutDeviceAttribute,
                                  SwEngine::channelAttribute, SwEngine::refBankAttribute })
            snapshot.loadAttribute (*midiIn, name);

        for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastPedalId; ++id)
            snapshot.loadAttribute (*midiIn, SwEngine::getMidiCodeAttribute (id));
    }

    for (const char* tag : { mainWindowTag, SwEditor::preferencesTag, SwPrefsDlg::preferencesTag })
        if (const auto* element = CXmlReader::findChild (root, tag))
            snapshot.loadAttribute (*element, stateAttribute);
}

//==============================================================================
void SwApplication::documentChanged()
{
    if (document == nullptr)
        return;

    document->changed();
    updateTitle();

    // Save follows the changed flag.
    if (auto* commands = getCommandManager())
        commands->commandStatusChanged();
}

void SwApplication::updateTitle()
{
    if (mainWindow != nullptr && document != nullptr)
        mainWindow->setName (document->getDocumentTitle());
}

void SwApplication::extractExamples()
{
    const auto archive = SwResources::getExamplesArchive();
    extractArchive (archive.data, archive.size);
}

void SwApplication::saveDocumentAs (const juce::File& file)
{
    // A copy: the document stays bound to its own file, keeps its changed flag and its title.
    if (document != nullptr)
        document->saveCopy (file);
}

void SwApplication::openDocument (const juce::String& path)
{
    openWhenNoModalIsOpen (juce::File::getCurrentWorkingDirectory().getChildFile (path));
}

void SwApplication::openWhenNoModalIsOpen (const juce::File& file)
{
    if (CStMenuLock::isLocked())
    {
        pendingDocument = file;
        startTimer (pendingOpenCheckMs);
        return;
    }

    openNow (file);
}

void SwApplication::timerCallback()
{
    if (CStMenuLock::isLocked())
        return;

    stopTimer();
    const auto file = pendingDocument;
    pendingDocument = juce::File();

    if (file != juce::File())
        openNow (file);
}

void SwApplication::openNow (const juce::File& file)
{
    if (document == nullptr || document->saveIfNeededAndUserAgrees() != juce::FileBasedDocument::savedOk)
        return;

    document->mergeMode = false;

    if (document->loadFrom (file, true).wasOk())
        updateTitle();
}

void SwApplication::systemRequestedQuit()
{
    if (CStMenuLock::isLocked())
        return;

    if (document != nullptr)
    {
        CStMenuLock lock;
        if (document->saveIfNeededAndUserAgrees() != juce::FileBasedDocument::savedOk)
            return;
    }

    quitAfterSavingPreferences();
}

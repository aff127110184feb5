/*
 * Gives the application's own commands their texts, keys and active state, performs them, and
 * builds the four menus from them. Every command lookup walks one table; any id not in it, and
 * every base command, goes to CApplication. Commands that open dialogs, choosers or questions hold
 * a CStMenuLock while they run. While it is held, every command here reports inactive and Open
 * Recent is disabled.
 */
#include "app/SwApplication.h"

#include "app/SwDocument.h"
#include "app/SwWindow.h"
#include "editor/SwEditor.h"
#include "framework/CStMenuLock.h"
#include "framework/CUserQuestions.h"
#include "prefs/SwPrefsDlg.h"
#include "ui/SwLookAndFeel.h"

// The application's commands and its menus.

const char* const SwApplication::mergedTitle = "File merging";
const char* const SwApplication::mergedMessage = "Merging succesful.";

static const char* const appCommandCategory = "Application";
static const char* const appOpenRecentMenu = "Open Recent";

namespace
{
// One row per command: its menu name, its description, an optional tail that puts the application
// name into the description, and its default key.
struct SwCommandText
{
    int id;
    const char* name;
    const char* description;
    const char* descriptionEnd; // after the application's name, when the description names it
    int key;                    // with the command modifier; 0 for none
    bool shift;
};

// Each id appears once; the table's order is the order in which the commands are registered.
const SwCommandText swCommandTexts[] = {
    { SwApplication::newCommand, "New", "Creates a new ", " document", 'n', false },
    { SwApplication::openCommand, "Open...", "Opens an existing ", " document", 'o', false },
    { SwApplication::mergeCommand, "Merge...", "Merges an existing ", " document", 0, false },
    { SwApplication::saveCommand, "Save", "Saves the current ", " document to a file", 's', false },
    { SwApplication::saveAsCommand, "Save As...", "Saves the current ", " document to a file with a different name", 's', true },
    { SwApplication::extractExamplesCommand, "Extract Examples...", "Saves the embedded example files", nullptr, 0, false },
    { SwApplication::preferencesCommand, "Preferences...", "Opens the preferences window", nullptr, ',', false },
    { SwApplication::editorCommand, "Editor...", "Opens the editor window", nullptr, 'k', false },
    { SwApplication::minimizeCommand, "Minimize", "Minimizes the active window to the dock", nullptr, 'm', false },
    { SwApplication::zoomCommand, "Zoom", "Toggles between the active window sizes", nullptr, 0, false },
};
} // namespace

juce::ApplicationCommandTarget* SwApplication::getNextCommandTarget()
{
    // Routing ends at the application.
    return nullptr;
}

void SwApplication::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // The base class's commands come first, then this table's ids.
    CApplication::getAllCommands (commands);

    for (const auto& command : swCommandTexts)
        commands.add (command.id);
}

void SwApplication::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    for (const auto& command : swCommandTexts)
    {
        if (command.id != commandID)
            continue;

        // With a tail, the description is built as "Creates a new " + the application name + "
        // document". Without one, the description stands alone.
        const auto description = command.descriptionEnd != nullptr
                                      ? command.description + getApplicationName() + command.descriptionEnd
                                      : juce::String (command.description);
        result.setInfo (command.name, description, appCommandCategory, 0);

        // Keys go with the command modifier: Save is command+S and Save As adds Shift to the same
        // letter.
        if (command.key != 0)
            result.addDefaultKeypress (command.key, command.shift ? juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier
                                                                  : juce::ModifierKeys::commandModifier);

        const bool windowShown = mainWindow != nullptr && ! mainWindow->isMinimised();
        // Every command is inactive while the lock is held. Save is further active only for a
        // document changed since it was saved. Minimize and Zoom need a main window that is not
        // minimised.
        bool active = ! CStMenuLock::isLocked();

        if (commandID == saveCommand)
            active = active && document != nullptr && document->hasChangedSinceSaved();
        else if (commandID == minimizeCommand || commandID == zoomCommand)
            active = active && windowShown;

        result.setActive (active);
        return;
    }

    // Reached only for ids not in the table.
    CApplication::getCommandInfo (commandID, result);
}

bool SwApplication::perform (const InvocationInfo& info)
{
    switch (info.commandID)
    {
        case newCommand:
            newDocument();
            return true;

        case openCommand:
            openWithChooser (false);
            return true;

        case mergeCommand:
            openWithChooser (true);
            return true;

        case saveCommand:
            if (document != nullptr)
            {
                // The lock lasts through any file dialog or question the save shows, greying the
                // menus meanwhile.
                CStMenuLock lock;
                document->save (true, true);
                // The title is read again from the document, whose file or changed flag the save
                // may have altered.
                updateTitle();
            }
            return true;

        case saveAsCommand:
            if (document != nullptr)
            {
                CStMenuLock lock;
                document->saveAsInteractive (true);
                updateTitle();
            }
            return true;

        case extractExamplesCommand:
            extractExamples();
            return true;

        case minimizeCommand:
            if (mainWindow != nullptr)
                mainWindow->setMinimised (true);
            return true;

        case zoomCommand:
            if (mainWindow != nullptr)
                mainWindow->setZoomed (! mainWindow->isZoomed());
            return true;

        case preferencesCommand:
            showPreferences();
            return true;

        case editorCommand:
            showEditor();
            return true;

        default:
            // Ids not handled here, such as the base's about and quit commands, go to the base
            // class.
            return CApplication::perform (info);
    }
}

void SwApplication::newDocument()
{
    if (document == nullptr)
        return;

    // Held across the save question and the rebuild of the document.
    CStMenuLock lock;

    if (document->saveIfNeededAndUserAgrees() != juce::FileBasedDocument::savedOk)
        return;

    // The old document is destroyed before the new one is built, so two documents never exist at
    // once.
    document.reset();
    document = std::make_unique<SwDocument>();
    updateTitle();
}

void SwApplication::openWithChooser (bool merge)
{
    if (document == nullptr)
        return;

    CStMenuLock lock;
    // Set before loading so the load that follows knows whether to merge or replace.
    document->mergeMode = merge;

    // A merge adds to the document in memory: nothing is lost, so nothing is asked first.
    if (! merge && document->saveIfNeededAndUserAgrees() != juce::FileBasedDocument::savedOk)
        return;

    // A failed load, including a cancelled chooser, returns with no merge message and no title
    // update.
    if (document->loadFromUserSpecifiedFile (true).failed())
        return;

    if (merge)
        CUserQuestions::get().showMessage (CUserQuestions::Icon::info, mergedTitle, mergedMessage);

    updateTitle();
}

void SwApplication::showPreferences()
{
    // Each call builds a fresh dialog and deletes it once show returns, so none is kept between
    // uses.
    SwPrefsDlg::getInstance (true)->show();
    SwPrefsDlg::deleteInstance();
}

void SwApplication::showEditor()
{
    SwEditor::getInstance (true)->runEditor();
    SwEditor::deleteInstance();
}

//==============================================================================
juce::StringArray SwApplication::getMenuBarNames()
{
    return menuBarNames;
}

juce::PopupMenu SwApplication::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    auto* commands = getCommandManager();
    juce::PopupMenu menu;

    if (commands == nullptr)
        return menu;

    switch (topLevelMenuIndex)
    {
        // Indexes 0 to 3 follow the order of menuBarNames: File, Edit, Window, Help.
        case 0:
        {
            menu.addCommandItem (commands, newCommand);
            menu.addCommandItem (commands, openCommand);

            juce::PopupMenu recent;
            if (auto* files = getRecentFiles())
                files->createPopupMenuItems (recent, firstRecentFileId, false, true);
            recent.setLookAndFeel (SwLookAndFeel::getInstance (true));
            // The submenu's items are not commands and carry no active state, so the whole submenu
            // is disabled while the lock is held.
            menu.addSubMenu (appOpenRecentMenu, recent, ! CStMenuLock::isLocked());

            menu.addSeparator();
            menu.addCommandItem (commands, saveCommand);
            menu.addCommandItem (commands, saveAsCommand);
            menu.addSeparator();
            menu.addCommandItem (commands, saveAsDefaultCommand);
            menu.addSeparator();
            menu.addCommandItem (commands, mergeCommand);
            menu.addCommandItem (commands, extractExamplesCommand);
            // Where programs on this desktop keep it.
            menu.addSeparator();
            menu.addCommandItem (commands, quitCommand);
            break;
        }

        case 1:
            menu.addCommandItem (commands, editorCommand);
            menu.addSeparator();
            menu.addCommandItem (commands, preferencesCommand);
            break;

        case 2:
            menu.addCommandItem (commands, minimizeCommand);
            menu.addCommandItem (commands, zoomCommand);
            break;

        case 3:
            menu.addCommandItem (commands, aboutCommand);
            break;

        default:
            break;
    }

    return menu;
}

void SwApplication::menuItemSelected (int menuItemID, int topLevelMenuIndex)
{
    // Only File-menu ids in the recent range are handled here. For example, id 103 opens the file
    // at index 2.
    if (topLevelMenuIndex != 0 || menuItemID < firstRecentFileId || menuItemID > lastRecentFileId)
        return;

    // Goes through the deferred path, so a document picked while something modal is open waits
    // rather than replacing the one in use.
    if (auto* files = getRecentFiles())
        openWhenNoModalIsOpen (files->getFile (menuItemID - firstRecentFileId));
}

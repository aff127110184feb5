/*
 * Supplies the question texts, a default CUserQuestions that shows JUCE's alert boxes, a
 * CSimpleDialog and CFileBrowser inside CStMenuLock, and the switch to an installed
 * implementation. get returns the installed one when set, else the default built on first use.
 * chooseFileToSaveAs and confirmOverwrite call the virtual chooser and askOkCancel, so whichever
 * implementation is in use answers them.
 */
#include "framework/CUserQuestions.h"

#include "framework/CFileBrowser.h"
#include "framework/CSimpleDialog.h"
#include "framework/CStMenuLock.h"

const char* const CUserQuestions::okButtonText = "OK";
const char* const CUserQuestions::saveButtonText = "Save";
const char* const CUserQuestions::discardButtonText = "Discard changes";
const char* const CUserQuestions::cancelButtonText = "Cancel";
const char* const CUserQuestions::overwriteTitle = "File already exists";
const char* const CUserQuestions::overwriteMessage = "There's already a file called: ";
const char* const CUserQuestions::overwriteQuestion = "Are you sure you want to overwrite it?";

namespace
{
juce::MessageBoxIconType toJuceIcon (CUserQuestions::Icon icon)
{
    switch (icon)
    {
        case CUserQuestions::Icon::info:     return juce::MessageBoxIconType::InfoIcon;
        case CUserQuestions::Icon::warning:  return juce::MessageBoxIconType::WarningIcon;
        case CUserQuestions::Icon::question: return juce::MessageBoxIconType::QuestionIcon;
        case CUserQuestions::Icon::none:     break;
    }
    // Icon::none, and any value outside the four enumerators, falls through to no icon.
    return juce::MessageBoxIconType::NoIcon;
}

/** JUCE's own boxes, dialogs and menus; boxes and dialogs hold the menu lock while they show. */
class JuceUserQuestions : public CUserQuestions
{
public:
    void showMessage (Icon icon, const juce::String& title, const juce::String& message) override
    {
        // The lock counts for its whole scope, so commands and quitting stay refused until the box
        // returns.
        CStMenuLock lock;
        juce::AlertWindow::showMessageBox (toJuceIcon (icon), title, message, okButtonText);
    }

    bool askOkCancel (Icon icon, const juce::String& title, const juce::String& message) override
    {
        CStMenuLock lock;
        // Empty button texts leave JUCE's own OK and Cancel; with no callback the box runs modally
        // here and returns true for OK.
        return juce::AlertWindow::showOkCancelBox (toJuceIcon (icon), title, message, {}, {}, nullptr, nullptr);
    }

    bool confirmWithDependents (const juce::String& title, const juce::String& question,
                                const juce::String& dependents) override
    {
        // The dialog's run holds the menu lock.
        CSimpleDialog dialog (title);
        dialog.setWidestComponent (dependentsDialogWidth);
        dialog.addMultilineText (question, juce::Colours::black, juce::Font (15.0f, juce::Font::bold));
        dialog.addMultilineText (dependents, juce::Colours::black, juce::Font (15.0f, juce::Font::plain));
        dialog.addButton (okButtonText, confirmed, juce::KeyPress (juce::KeyPress::returnKey));
        dialog.addButton (cancelButtonText, cancelled, juce::KeyPress (juce::KeyPress::escapeKey));
        // Return presses OK; Escape gives cancelled and closing the window gives 0, both false.
        return dialog.run() == confirmed;
    }

    int showPopupMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
        auto shown = menu; // showing needs a menu of its own; the items are shared
        // The menu takes no lock; showMenu returns the chosen id, or 0.
        return shown.showMenu (options);
    }

    SaveAnswer askToSaveChanges (const juce::String& title, const juce::String& message) override
    {
        CStMenuLock lock;
        switch (juce::AlertWindow::showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message,
                                                       saveButtonText, discardButtonText, cancelButtonText,
                                                       nullptr, nullptr))
        {
            // JUCE gives 1 for the first button (Save), 2 for the second and 0 for the third or a
            // dismissed box; default maps 0, and anything else, to cancel.
            case 1:  return SaveAnswer::save;
            case 2:  return SaveAnswer::discard;
            default: return SaveAnswer::cancel;
        }
    }

    // JUCE's own chooser box: it needs no helper program on the desktop.
    juce::File chooseFileToOpen (const juce::String& title, const juce::File& start, const juce::String& patterns) override
    {
        CStMenuLock lock;
        return CFileBrowser::choose (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                     title, start, patterns);
    }

    juce::File chooseFileToSave (const juce::String& title, const juce::File& start, const juce::String& patterns,
                                 bool warnAboutOverwriting) override
    {
        CStMenuLock lock;
        // The overwrite flag is or-ed in only on request; 0 leaves the save flags as they are.
        return CFileBrowser::choose (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                         | (warnAboutOverwriting ? juce::FileBrowserComponent::warnAboutOverwriting : 0),
                                     title, start, patterns);
    }

    juce::File chooseFolder (const juce::String& title, const juce::File& start) override
    {
        CStMenuLock lock;
        return CFileBrowser::choose (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                     title, start, {});
    }

private:
    /** Room for a line of the dependents list without wrapping. */
    static constexpr int dependentsDialogWidth = 500;

    // The confirmation's result codes; closing the window gives 0.
    static constexpr int confirmed = 1;
    static constexpr int cancelled = 2;
};

// Not owned; null means the default is in use.
CUserQuestions* installed = nullptr;
} // namespace

CUserQuestions& CUserQuestions::get()
{
    // Built on the first call and kept for the rest of the program, so set (nullptr) always has it
    // to fall back to.
    static JuceUserQuestions juceQuestions;
    return installed != nullptr ? *installed : juceQuestions;
}

void CUserQuestions::set (CUserQuestions* questions) { installed = questions; }

juce::File CUserQuestions::chooseFileToSaveAs (const juce::String& title, const juce::File& start,
                                               const juce::String& extension, bool warnAboutOverwriting)
{
    // The pattern is the extension behind a star: ".syx" lists "*.syx". A cancelled choice (the
    // default File) or a name with any extension, even one of another kind, is returned as chosen.
    auto chosen = chooseFileToSave (title, start, "*" + extension, warnAboutOverwriting);
    if (chosen == juce::File() || chosen.getFileExtension().isNotEmpty())
        return chosen;

    // Example: "patch" becomes "patch.syx"; when that file exists the user is asked, and a refusal
    // gives the nonexistent File, as a cancel does.
    chosen = chosen.withFileExtension (extension);
    return ! chosen.exists() || confirmOverwrite (chosen) ? chosen : juce::File();
}

bool CUserQuestions::confirmOverwrite (const juce::File& file)
{
    // The full path follows the message, then a blank line and the question.
    return askOkCancel (Icon::warning, overwriteTitle, overwriteMessage + file.getFullPathName() + "\n\n" + overwriteQuestion);
}

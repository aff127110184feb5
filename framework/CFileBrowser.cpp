#include "framework/CFileBrowser.h"

#include "framework/windows/CX11QueueWatch.h"

namespace
{
/** JUCE's chooser box, which, being a plain ResizableWindow, stays when the window manager
    closes it (Alt+F4, the taskbar's close): here the close cancels, as its Cancel button does. */
class ChooserBox : public juce::FileChooserDialogBox
{
public:
    using juce::FileChooserDialogBox::FileChooserDialogBox;

    void userTriedToCloseWindow() override
    {
        // Not while a question of its own (overwrite, new folder) waits above it, which keeps
        // its Cancel button out of reach too: the question would stay behind, over a box gone.
        if (! isCurrentlyBlockedByAnotherModalComponent())
            exitModalState (0);
    }

private:
    // A close request that Xlib read into its queue along with an answer would wait there for
    // the next event: it is handled at once, with or without the program's other windows.
    CX11QueueWatch queueWatch;
};
} // namespace

CFileBrowser::CFileBrowser (int browserFlags, const juce::File& initialFileOrFolder, const juce::FileFilter* filter,
                            juce::FilePreviewComponent* preview)
    : juce::FileBrowserComponent (browserFlags, initialFileOrFolder, filter, preview),
      // The list may have highlighted the initial file already, which the field names.
      highlightNamed (getHighlightedFiles())
{
}

juce::File CFileBrowser::getStartThatExists (const juce::File& start, bool choosesFolder)
{
    // A box opened in a folder that does not exist offers no way to make it, and a save
    // there fails: the start's name goes to a folder that exists.
    if (start == juce::File() || start.isDirectory() || (! choosesFolder && start.getParentDirectory().isDirectory()))
        return start;

    auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    if (! folder.isDirectory())
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    return choosesFolder ? folder : folder.getChildFile (start.getFileName());
}

juce::File CFileBrowser::choose (int flags, const juce::String& title, const juce::File& start,
                                 const juce::String& patterns)
{
    // As juce::FileChooser builds its own box when it uses no helper program of the desktop.
    const bool selectsFiles = (flags & canSelectFiles) != 0;
    const bool selectsFolders = (flags & canSelectDirectories) != 0;
    const juce::WildcardFileFilter filter (selectsFiles ? (patterns.containsNonWhitespaceChars() ? patterns : "*") : "",
                                           selectsFolders ? "*" : "", {});

    const juce::WeakReference<juce::Component> focused (juce::Component::getCurrentlyFocusedComponent());
    juce::File chosen;
    {
        CFileBrowser browser (flags, getStartThatExists (start, selectsFolders && ! selectsFiles), &filter, nullptr);
        ChooserBox box (title, {}, browser, (flags & warnAboutOverwriting) != 0,
                        browser.findColour (juce::AlertWindow::backgroundColourId), nullptr);
        if (box.show() && browser.getNumSelectedFiles() > 0)
            chosen = browser.getSelectedFile (0);
    }

    if (focused != nullptr && focused->isShowing() && ! focused->isCurrentlyBlockedByAnotherModalComponent())
        focused->grabKeyboardFocus();

    return chosen;
}

juce::Array<juce::File> CFileBrowser::getHighlightedFiles() const
{
    juce::Array<juce::File> files;
    if (auto* list = getDisplayComponent())
        for (int i = 0; i < list->getNumSelectedFiles(); ++i)
            files.add (list->getSelectedFile (i));
    return files;
}

void CFileBrowser::selectionChanged()
{
    // JUCE calls this when the list's highlight changes, and also when the name field loses
    // the focus: then the highlight is the one already named, and the field keeps what the
    // user typed.
    const auto highlighted = getHighlightedFiles();
    if (highlighted == highlightNamed)
        return;

    highlightNamed = highlighted;
    juce::FileBrowserComponent::selectionChanged();
}

void CFileBrowser::fileClicked (const juce::File& file, const juce::MouseEvent& e)
{
    // A click on the file already highlighted changes no highlight, but names that file all the same.
    highlightNamed = getHighlightedFiles();
    juce::FileBrowserComponent::selectionChanged();
    juce::FileBrowserComponent::fileClicked (file, e);
}

void CFileBrowser::fileDoubleClicked (const juce::File& file)
{
    // Return in the name field comes here with the file named there; a double click or Return
    // in the list with the list's file, which is then the one chosen, whatever the field says.
    if (! file.isDirectory() && file != getSelectedFile (0))
        setFileName (file.getRelativePathFrom (getRoot()));

    juce::FileBrowserComponent::fileDoubleClicked (file);
}

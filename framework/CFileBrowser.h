#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** JUCE's file browser, whose "file:" field says what is chosen: a name the user typed there
    stays until the user points at a file in the list, whatever takes the focus meanwhile.
    JUCE's own browser, when it opens, puts the highlighted file's name back into the field as
    soon as the field loses the focus: a click on the box's Open button then opened the
    highlighted file instead of the name typed. */
class CFileBrowser : public juce::FileBrowserComponent
{
public:
    /** As juce::FileBrowserComponent's. */
    CFileBrowser (int flags, const juce::File& initialFileOrFolder, const juce::FileFilter* filter,
                  juce::FilePreviewComponent* preview);

    /** Shows JUCE's chooser box around such a browser and waits until it closes. The flags
        are juce::FileBrowserComponent's; the patterns ("*.slw") choose the files shown. The
        file chosen, or a nonexistent file when cancelled. */
    static juce::File choose (int flags, const juce::String& title, const juce::File& start,
                              const juce::String& patterns);

    /** Where a box given that start opens: the start itself where its folder exists (the
        start's own, for a folder chooser), else the same name in the user's documents folder
        where that exists, else in the home folder. */
    static juce::File getStartThatExists (const juce::File& start, bool choosesFolder);

    void selectionChanged() override;
    void fileClicked (const juce::File& file, const juce::MouseEvent& e) override;
    void fileDoubleClicked (const juce::File& file) override;

private:
    juce::Array<juce::File> getHighlightedFiles() const;

    /** The list's highlight when a name was last taken from it. */
    juce::Array<juce::File> highlightNamed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CFileBrowser)
};

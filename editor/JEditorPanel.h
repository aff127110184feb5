#pragma once

#include "editor/SwEditorList.h"
#include "editor/SwPropertyPanel.h"
#include "framework/CClipboardMgr.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SwEditor;

/** What the editor's four panels share: a title, the list of their items, the property rows
    of the selected item below it and a column of command buttons. A panel holds no logic of
    its own: every click goes to the editor, which also fills the list and the rows and
    enables the buttons. */
class JEditorPanel : public juce::Component,
                     public juce::Button::Listener
{
public:
    ~JEditorPanel() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    std::unique_ptr<juce::Label> titleLabel;
    std::unique_ptr<SwEditorList> list;
    std::unique_ptr<SwPropertyPanel> propertyPanel;

    std::unique_ptr<juce::TextButton> newButton;
    std::unique_ptr<juce::TextButton> duplicateButton;
    std::unique_ptr<juce::TextButton> cutButton;
    std::unique_ptr<juce::TextButton> copyButton;
    std::unique_ptr<juce::TextButton> pasteButton;
    std::unique_ptr<juce::TextButton> deleteButton;
    std::unique_ptr<juce::TextButton> clearButton;

    static const char* const newText;       // "new"
    static const char* const duplicateText; // "duplicate"
    static const char* const cutText;       // "cut"
    static const char* const copyText;      // "copy"
    static const char* const pasteText;     // "paste"
    static const char* const deleteText;    // "delete"
    static const char* const clearText;     // "clear"
    static const char* const moveUpIcon;    // "icons/move_up.svg"
    static const char* const moveDownIcon;  // "icons/move_dn.svg"

    // The layout, in the panel's coordinates.
    static constexpr int listX = 8;
    static constexpr int listY = 31;
    static constexpr int listHeight = 264;
    static constexpr int propertiesY = 305;
    static constexpr int buttonWidth = 76;
    static constexpr int buttonHeight = 30;
    static constexpr int moveButtonWidth = 34;
    static constexpr int moveButtonsY = 265;
    static constexpr int initialSize = 500;

protected:
    /** title width and button column x are each panel's own. */
    JEditorPanel (const juce::String& title, int listKind, int listWidth, int titleWidth, int buttonColumnX);

    /** A text button of the column, with the panel as its listener. */
    std::unique_ptr<juce::TextButton> makeButton (const juce::String& text, bool takesFocus);

    /** A move button with its icon, repeating while held. */
    std::unique_ptr<juce::DrawableButton> makeMoveButton (const char* iconPath);

    /** Places the two move buttons at the bottom of the button column. */
    void placeMoveButtons (juce::Button& up, juce::Button& down);

    /** cut, copy and delete on the panel's clipboard; false for any other button. */
    template <typename Item>
    bool clickClipboardButton (juce::Button* button, CClipboardMgr<Item>& clipboard)
    {
        if (button == cutButton.get())
            clipboard.cutSelection();
        else if (button == copyButton.get())
            clipboard.copySelection();
        else if (button == deleteButton.get())
            clipboard.deleteSelected();
        else
            return false;

        return true;
    }

    /** The editor that the buttons command; null while none exists. */
    static SwEditor* getEditor();

    const int listWidth;
    const int titleWidth;
    const int buttonX;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JEditorPanel)
};

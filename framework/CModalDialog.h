#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CTempDialogWindow;

/** The base of the application's own dialogs. Each run shows a content component in a
    window made for that run, holds the menu lock meanwhile, restores and saves the window's
    position through the subclass, and maps Ctrl+W, Return and Escape onto closing and onto
    the dialog's default and cancel buttons. */
class CModalDialog : public juce::KeyListener,
                     public juce::TextEditor::Listener
{
public:
    CModalDialog();
    ~CModalDialog() override;

    /** Ctrl+W ends the run with 0, unless another modal component is above the dialog. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    /** Receives the window's state text after each run. */
    virtual void saveWindowState (const juce::String& state) = 0;

    /** The state text restored before a run; empty centres the window. */
    virtual juce::String getWindowState() = 0;

    virtual void pressDefaultButton();
    virtual void pressCancelButton();

    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;

    /** Runs the content modally and returns what ended the run: the value given to
        endModal, or 0 when the window was closed (close button, Escape outside a text field,
        Ctrl+W). The caller keeps the content, which can be run again. */
    int runModal (const juce::String& title, juce::Component* content, bool resizable,
                  bool useBottomRightCornerResizer, juce::LookAndFeel* lookAndFeel);

    /** Ends the run in progress with the result; nothing outside a run. */
    void endModal (int result);

    bool isRunning() const noexcept { return window != nullptr; }

    /** The window of the run in progress; null outside a run. */
    CTempDialogWindow* getWindow() const noexcept { return window.get(); }

protected:
    /** A content size with both parts above 0 gives the window exactly that size. */
    int contentWidth = 0;
    int contentHeight = 0;

    /** Pressed by Return in a text field (not owned). */
    juce::Button* defaultButton = nullptr;

    /** Pressed by Escape in a text field (not owned). */
    juce::Button* cancelButton = nullptr;

private:
    std::unique_ptr<CTempDialogWindow> window;

    /** Set by endModal during a run, with the first value it was given. */
    bool endAsked = false;
    int endResult = 0;

    JUCE_DECLARE_NON_COPYABLE (CModalDialog)
};

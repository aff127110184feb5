#include "framework/CModalDialog.h"

#include "framework/CStMenuLock.h"
#include "framework/CTempDialogWindow.h"

CModalDialog::CModalDialog() = default;

CModalDialog::~CModalDialog() = default;

bool CModalDialog::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    // A message box above the dialog keeps the keys for itself.
    if (originatingComponent != nullptr && originatingComponent->isCurrentlyBlockedByAnotherModalComponent())
        return false;

    const juce::KeyPress closeKey ('w', juce::ModifierKeys::commandModifier, 0);

    if (key == closeKey || closeKey.isCurrentlyDown())
    {
        endModal (0);
        return true;
    }

    return false;
}

void CModalDialog::pressDefaultButton()
{
    if (defaultButton != nullptr)
        defaultButton->triggerClick();
}

void CModalDialog::pressCancelButton()
{
    if (cancelButton != nullptr)
        cancelButton->triggerClick();
}

void CModalDialog::textEditorReturnKeyPressed (juce::TextEditor&)
{
    pressDefaultButton();
}

void CModalDialog::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    pressCancelButton();
}

int CModalDialog::runModal (const juce::String& title, juce::Component* content, bool resizable,
                            bool useBottomRightCornerResizer, juce::LookAndFeel* lookAndFeel)
{
    // One window per dialog: a second run from inside the first would lose the first's window.
    if (window != nullptr || content == nullptr)
    {
        jassertfalse;
        return 0;
    }

    window = std::make_unique<CTempDialogWindow> (title, content, true, resizable, useBottomRightCornerResizer,
                                                  contentWidth, contentHeight, getWindowState(), lookAndFeel);

    // Declared after the window is made and released after it is gone, so that the commands
    // come back only once no dialog is left on screen.
    CStMenuLock lock;

    window->addKeyListener (this);
    endAsked = false;

    int result = 0;

    for (;;)
    {
        result = window->runModalLoop();

        // Iconified by the window manager (openbox offers every window its minimise button,
        // whatever the window asks for), or left on another desktop, the window stops showing
        // and JUCE ends its modal loop as if it had been closed. Nothing asked for that: the
        // dialog goes on, and comes back when the user minimised it; minimised while the user
        // works in another program, once the program's own windows get the focus back.
        if (! window->takeIconified() || endAsked || ! window->isVisible()
            || juce::MessageManager::getInstance()->hasStopMessageBeenSent())
            break;

        window->comeBackIfMinimised();
    }

    saveWindowState (window->getPlaceState());
    window.reset();

    return result;
}

void CModalDialog::endModal (int result)
{
    if (window != nullptr)
    {
        endAsked = true;
        window->exitModalState (result);
    }
}

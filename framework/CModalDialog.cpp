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

    // Iconified by the window manager (openbox offers every window its minimise button,
    // whatever the window asks for), or left on another desktop, the window stops showing and
    // JUCE ends its modal loop as if it had been closed. Nothing asked for that: the dialog
    // goes on, and comes back when the user minimised it; minimised while the user works in
    // another program, once the program's own windows get the focus back.
    const auto goesOn = [this] {
        return window->isIconified() && ! endAsked && window->isVisible()
               && ! juce::MessageManager::getInstance()->hasStopMessageBeenSent();
    };

    for (;;)
    {
        // As its loop ends, JUCE gives the keyboard focus back to the component that had it as
        // the loop began, unless a modal component blocks it: taking it from the program the
        // user works in. A dialog that goes on is modal again at once, as the loop ends.
        if (! window->isCurrentlyModal (false))
            window->enterModalState (true);

        // The focus may leave while the window is not modal, which the window does not take
        // as its cue: it comes back, if minimised, as it is modal again, in the same step, so
        // that nothing runs between the two.
        juce::ModalComponentManager::getInstance()->attachCallback (
            window.get(), juce::ModalCallbackFunction::create ([this, goesOn] (int) {
                if (window != nullptr && goesOn())
                {
                    window->enterModalState (false);
                    window->comeBackIfMinimised();
                }
            }));

        result = window->runModalLoop();

        if (! goesOn())
            break;

        window->takeIconified();
    }

    // Made modal again as the loop ended, the window goes without a loop.
    if (window->isCurrentlyModal (false))
        window->exitModalState (result);

    // Ended between two loops (JUCE then finds no modal window to run one for), the value
    // given is the run's still.
    if (endAsked)
        result = endResult;

    saveWindowState (window->getPlaceState());
    window.reset();

    return result;
}

void CModalDialog::endModal (int result)
{
    if (window != nullptr)
    {
        // The first value given ends the run, as JUCE's first exit does.
        if (! endAsked)
            endResult = result;

        endAsked = true;
        window->exitModalState (result);
    }
}

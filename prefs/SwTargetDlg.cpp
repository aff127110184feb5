/*
 * Builds a simple dialog titled with the target's name, holding a name field, a device combo and a
 * channel combo numbered 1 to 16. Each is preset from the target. onButtonClicked vets the name
 * before OK may close the dialog. edit runs the dialog modally and, only on OK, copies the three
 * fields back into the target.
 */
#include "prefs/SwTargetDlg.h"

#include "engine/SwEngine.h"
#include "engine/SwEngineView.h"
#include "engine/SwTarget.h"
#include "framework/CStMenuLock.h"
#include "framework/CUserQuestions.h"
#include "prefs/SwPrefsDlg.h"
#include "ui/SwLookAndFeel.h"

const char* const SwTargetDlg::nameField = "name:";
const char* const SwTargetDlg::deviceField = "output device:";
const char* const SwTargetDlg::channelField = "channel:";
const char* const SwTargetDlg::invalidNameTitle = "Invalid name";
const char* const SwTargetDlg::invalidNameMessage = "This name is already used.";

namespace
{
constexpr int numChannels = 16;

// Items "1" to "16", so item index is channel minus one.
juce::StringArray channelNames()
{
    juce::StringArray names;
    for (int channel = 1; channel <= numChannels; ++channel)
        names.add (juce::String (channel));
    return names;
}
} // namespace

SwTargetDlg::SwTargetDlg (SwTarget& targetToEdit)
    : CSimpleDialog (targetToEdit.name),
      target (targetToEdit)
{
    addLabeledText (nameField, target.name);

    // Present devices, then those that targets name but that are missing now.
    addLabeledCombo (deviceField, SwEngine::getInstance (true)->getOutputDeviceNames());
    if (auto* devices = getComboBox (deviceField))
    {
        devices->setTextWhenNoChoicesAvailable (SwPrefsDlg::noChoicesText);
        // The first item equal to the target's output is selected; if the device is not listed,
        // none is.
        for (int i = 0; i < devices->getNumItems(); ++i)
        {
            if (devices->getItemText (i) == target.output)
            {
                // This selection notifies listeners asynchronously, while the channel's below
                // sends no notification.
                devices->setSelectedItemIndex (i, juce::sendNotificationAsync);
                break;
            }
        }
    }

    const auto channels = channelNames();
    addLabeledCombo (channelField, channels);
    if (auto* channel = getComboBox (channelField))
    {
        // Channel 10 gives "10" and index 9; a channel outside 1 to 16 gives -1 and leaves nothing
        // selected.
        const int index = channels.indexOf (juce::String ((int) target.channel));
        if (index >= 0)
            channel->setSelectedItemIndex (index, juce::dontSendNotification);
    }

    addButton (CUserQuestions::okButtonText, okResult, juce::KeyPress (juce::KeyPress::returnKey));
    addButton (CUserQuestions::cancelButtonText, cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));
}

SwTargetDlg::~SwTargetDlg() = default;

void SwTargetDlg::onButtonClicked (const juce::String& name)
{
    if (name == CUserQuestions::okButtonText)
    {
        const auto newName = getText (nameField);
        // The check applies only to a changed name, so keeping the target's own name is always
        // accepted.
        if (newName != target.name && ! SwEngine::getInstance (true)->isTargetNameFree (newName))
        {
            CUserQuestions::get().showMessage (CUserQuestions::Icon::warning, invalidNameTitle, invalidNameMessage);
            // Returning without the base handler keeps the dialog open for another try.
            return;
        }
    }

    // Cancel, and OK with an acceptable name, reach the base handler.
    CSimpleDialog::onButtonClicked (name);
}

bool SwTargetDlg::edit (SwTarget& target)
{
    // The lock is held for the whole edit, until this function returns.
    const CStMenuLock lock;

    SwTargetDlg dialog (target);
    juce::String windowState; // stays empty: the dialog always opens centred
    // Any result other than OK leaves the target untouched.
    if (dialog.run (SwLookAndFeel::getInstance (true), &windowState) != okResult)
        return false;

    const auto newName = dialog.getText (nameField);
    if (newName != target.name)
        target.setName (newName);

    auto* devices = dialog.getComboBox (deviceField);
    // Without a device combo the output becomes empty.
    target.output = devices != nullptr ? devices->getText() : juce::String();

    if (auto* channel = dialog.getComboBox (channelField))
        target.channel = (juce::uint8) channel->getText().getIntValue();

    // Every confirmed edit marks the document changed, even if no value differs.
    SwEngineView::get().documentChanged();
    return true;
}

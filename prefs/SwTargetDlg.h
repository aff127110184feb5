#pragma once

#include "framework/CSimpleDialog.h"

class SwTarget;

/** The small modal dialog in which a target is renamed and given its output device and
    channel. OK is refused while the name is another target's. */
class SwTargetDlg : public CSimpleDialog
{
public:
    explicit SwTargetDlg (SwTarget& target);
    ~SwTargetDlg() override;

    /** "OK" with a name that another target bears says so and keeps the dialog open. */
    void onButtonClicked (const juce::String& name) override;

    /** Edits the target in its dialog, under the menu lock. On OK the target takes the
        dialog's name (its actions with it), device and channel, and the document is marked
        changed: true. Otherwise nothing changes: false. */
    static bool edit (SwTarget& target);

    static const char* const nameField;    // "name:"
    static const char* const deviceField;  // "output device:"
    static const char* const channelField; // "channel:"

    static const char* const invalidNameTitle;   // "Invalid name"
    static const char* const invalidNameMessage; // "This name is already used."

    enum Result
    {
        okResult = 1,
        cancelResult = 2
    };

private:
    SwTarget& target;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwTargetDlg)
};

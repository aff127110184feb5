#pragma once

#include <juce_core/juce_core.h>

/** The preferences dialog, a singleton created on demand and deleted after each run. */
class SwPrefsDlg
{
public:
    virtual ~SwPrefsDlg();

    /** The dialog; created first when none exists and create is true. */
    static SwPrefsDlg* getInstance (bool create);
    static void deleteInstance();

    /** Shows the dialog modally. */
    void show();

    /** The window's state text, kept for every instance: the window reopens where it was left
        and the application keeps it in the preferences file. */
    void saveWindowState (const juce::String& state);
    juce::String& getWindowState();

    static juce::String windowState;

    /** The element of the preferences file that holds the window's state. */
    static const char* const preferencesTag; // "prefs_dlg"

private:
    SwPrefsDlg();
    static SwPrefsDlg* instance;
};

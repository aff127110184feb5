#include "prefs/SwPrefsDlg.h"

SwPrefsDlg* SwPrefsDlg::instance = nullptr;
juce::String SwPrefsDlg::windowState;
const char* const SwPrefsDlg::preferencesTag = "prefs_dlg";

SwPrefsDlg::SwPrefsDlg() { instance = this; }

SwPrefsDlg::~SwPrefsDlg()
{
    if (instance == this)
        instance = nullptr;
}

SwPrefsDlg* SwPrefsDlg::getInstance (bool create)
{
    if (instance == nullptr && create)
        new SwPrefsDlg();
    return instance;
}

void SwPrefsDlg::deleteInstance() { delete instance; }

// The pages come with the dialog itself; until then showing it ends at once.
void SwPrefsDlg::show() {}

void SwPrefsDlg::saveWindowState (const juce::String& state) { windowState = state; }
juce::String& SwPrefsDlg::getWindowState() { return windowState; }

#include "prefs/SwPrefsDlg.h"

SwPrefsDlg* SwPrefsDlg::instance = nullptr;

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

#pragma once

/** The preferences dialog, a singleton created on demand and deleted after each run. */
class SwPrefsDlg
{
public:
    virtual ~SwPrefsDlg();

    /** The dialog; created first when none exists and create is true. */
    static SwPrefsDlg* getInstance (bool create);
    static void deleteInstance();

private:
    SwPrefsDlg();
    static SwPrefsDlg* instance;
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Counts the modal interactions in progress (dialogs, message boxes, file choosers,
    popup menus) for exactly its own lifetime; commands and quitting are refused while
    the count is above zero. */
class CStMenuLock
{
public:
    CStMenuLock();
    virtual ~CStMenuLock();

    static bool isLocked();
    static int getCount();

    /** The application's command manager, told to re-query its commands whenever the
        count changes; may be null. */
    static void setCommandManager (juce::ApplicationCommandManager* manager);
    static juce::ApplicationCommandManager* getCommandManager();

private:
    JUCE_DECLARE_NON_COPYABLE (CStMenuLock)
};

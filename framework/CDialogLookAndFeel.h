#pragma once

#include "framework/CLookAndFeel.h"

/** The look-and-feel of modal dialog windows that are given none of their own. */
class CDialogLookAndFeel : public CLookAndFeel
{
public:
    CDialogLookAndFeel();
    ~CDialogLookAndFeel() override;

    /** The one instance; created first when none exists and create is true. */
    static CDialogLookAndFeel* getInstance (bool create);

    /** Deletes the instance when there is one, after it has given up the default
        look-and-feel and the windows that still draw with it. */
    static void deleteInstance();

private:
    static CDialogLookAndFeel* instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CDialogLookAndFeel)
};

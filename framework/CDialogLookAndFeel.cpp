/*
 * Keeps a single reachable dialog look-and-feel in a static pointer that the constructor sets and
 * the destructor clears, after releaseUses has detached it.
 */
#include "framework/CDialogLookAndFeel.h"

CDialogLookAndFeel* CDialogLookAndFeel::instance = nullptr;

CDialogLookAndFeel::CDialogLookAndFeel()
{
    instance = this;
}

CDialogLookAndFeel::~CDialogLookAndFeel()
{
    releaseUses();

    if (instance == this)
        instance = nullptr;
}

CDialogLookAndFeel* CDialogLookAndFeel::getInstance (bool create)
{
    if (instance == nullptr && create)
        new CDialogLookAndFeel();
    return instance;
}

void CDialogLookAndFeel::deleteInstance()
{
    delete instance;
}

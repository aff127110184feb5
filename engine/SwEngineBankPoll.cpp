#include "engine/SwEngine.h"

#include "engine/SwEngineView.h"
#include "engine/SwFcb1010.h"

// Bank polling in all-banks mode: the pedalboard's bank keys choose patches 0..9.

void SwEngine::setReferenceBank (int bank)
{
    referenceBank = (juce::uint8) bank;

    // In all-banks mode the pedalboard's bank keys choose the patch, not the list.
    SwEngineView::get().setPatchListEnabled (referenceBank != allBanks);

    if (referenceBank != allBanks && isTimerRunning())
        stopTimer();
    else if (referenceBank == allBanks && ! isTimerRunning())
        startTimer (bankPollPeriodMs);
}

void SwEngine::timerCallback()
{
    // The editor and the preferences work on patches and on the pedalboard themselves.
    if (SwEngineView::get().isPreferencesOpen() || SwEngineView::get().isEditorOpen())
        return;

    sendMidiMessage (fcbOutputDevice, SwFcb1010::createBankRequest());
}

void SwEngine::handleAsyncUpdate()
{
    if (takePendingBit (bankReplyBit))
        if (reportedBank < SwFcb1010::numBanks && reportedBank != currentPatch)
            goToPatch (reportedBank, true);
}


/*
 * Counts live lock objects in one file-wide counter, so isLocked holds while any lock exists. Each
 * construction and destruction asks the command manager, when setCommandManager gave one, to
 * re-query command states.
 */
#include "framework/CStMenuLock.h"

namespace
{
juce::uint16 menuLockCount = 0;
juce::ApplicationCommandManager* commandManager = nullptr;

void commandStatesChanged()
{
    if (commandManager != nullptr)
        commandManager->commandStatusChanged();
}
} // namespace

CStMenuLock::CStMenuLock()
{
    ++menuLockCount;
    commandStatesChanged();
}

CStMenuLock::~CStMenuLock()
{
    --menuLockCount;
    commandStatesChanged();
}

bool CStMenuLock::isLocked() { return menuLockCount != 0; }
int CStMenuLock::getCount() { return menuLockCount; }

void CStMenuLock::setCommandManager (juce::ApplicationCommandManager* manager) { commandManager = manager; }
juce::ApplicationCommandManager* CStMenuLock::getCommandManager() { return commandManager; }

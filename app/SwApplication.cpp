#include "app/SwApplication.h"

#include "app/SwWindow.h"

const char* const SwApplication::applicationName = "Solewise";

SwApplication::SwApplication() = default;
SwApplication::~SwApplication() = default;

const juce::String SwApplication::getApplicationName() { return applicationName; }
const juce::String SwApplication::getApplicationVersion() { return SOLEWISE_VERSION_STRING; }
bool SwApplication::moreThanOneInstanceAllowed() { return false; }

void SwApplication::initialise (const juce::String&)
{
    mainWindow = std::make_unique<SwWindow>();
    mainWindow->setVisible (true);
}

void SwApplication::shutdown()
{
    mainWindow.reset();
}

void SwApplication::systemRequestedQuit()
{
    quit();
}

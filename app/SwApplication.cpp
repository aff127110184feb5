#include "app/SwApplication.h"

#include "app/SwApplicationView.h"
#include "app/SwWindow.h"

const char* const SwApplication::applicationName = SwEngineView::defaultApplicationName;

SwApplication::SwApplication() = default;
SwApplication::~SwApplication() = default;

const juce::String SwApplication::getApplicationName() { return applicationName; }
const juce::String SwApplication::getApplicationVersion() { return SOLEWISE_VERSION_STRING; }
bool SwApplication::moreThanOneInstanceAllowed() { return false; }

void SwApplication::initialise (const juce::String&)
{
    engineView = std::make_unique<SwApplicationView>();
    SwEngineView::set (engineView.get());

    mainWindow = std::make_unique<SwWindow>();
    mainWindow->setVisible (true);
}

void SwApplication::shutdown()
{
    mainWindow.reset();

    SwEngineView::set (nullptr);
    engineView.reset();
}

void SwApplication::systemRequestedQuit()
{
    quit();
}

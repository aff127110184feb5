#include "app/SwWindow.h"

#include "app/SwApplication.h"

SwWindow::SwWindow()
    : juce::DocumentWindow (SwApplication::applicationName, juce::Colours::lightgrey, juce::DocumentWindow::allButtons)
{
    setUsingNativeTitleBar (true);
    setDropShadowEnabled (false);
    setResizable (true, false);
    setResizeLimits (minimumWidth, minimumHeight, 10000, 10000);
    centreWithSize (minimumWidth, minimumHeight);
}

SwWindow::~SwWindow() = default;

void SwWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SwApplicationView;
class SwWindow;

/** The application object: creates the main window and quits from it. */
class SwApplication : public juce::JUCEApplication
{
public:
    SwApplication();
    ~SwApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

    static const char* const applicationName;

private:
    std::unique_ptr<SwApplicationView> engineView;
    std::unique_ptr<SwWindow> mainWindow;
};

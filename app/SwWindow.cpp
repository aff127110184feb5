/*
 * Runs the main window: it owns a JContentComponent, titles itself with the application's name and
 * the document's title, and passes its close button to the application's quit request. It accepts
 * one dropped document file and opens it through the application once the drop callback has
 * returned. Size limits and the saved place go through sizeLimits and placeKeeper.
 */
#include "app/SwWindow.h"

#include "app/JContentComponent.h"
#include "app/SwApplication.h"
#include "app/SwDocument.h"
#include "engine/SwDocumentFile.h"
#include "engine/SwEngineView.h"
#include "framework/CPaintText.h"
#include "framework/CStMenuLock.h"

const char* const SwWindow::titleSeparator = " - ";

SwWindow::SwWindow()
    : juce::DocumentWindow (getApplicationName(), juce::Colours::lightgrey, juce::DocumentWindow::allButtons, false)
{
    // False: the window's size does not follow the content's size.
    setContentOwned (new JContentComponent(), false);
    setDropShadowEnabled (false);
    setUsingNativeTitleBar (true);
    setResizable (true, false);
    centreWithSize (minimumWidth, minimumHeight);
    CWindowPlaceKeeper::addToDesktopUnshown (*this);
}

SwWindow::~SwWindow() = default;

juce::String SwWindow::getApplicationName()
{
    // Without a running JUCE application, as in the latency benchmark, the engine view's default
    // name is used instead.
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        return app->getApplicationName();
    return SwEngineView::defaultApplicationName;
}

void SwWindow::setName (const juce::String& documentTitle)
{
    juce::DocumentWindow::setName (getApplicationName() + titleSeparator + CPaintText::cut (documentTitle));
}

bool SwWindow::restorePlace (const juce::String& state)
{
    // The restored client bounds pass through limitClient, so they stay between 830×280 and 16384
    // pixels a side.
    return placeKeeper.restore (state, [this] (juce::Rectangle<int> bounds) { return limitClient (bounds); });
}

void SwWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

bool SwWindow::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (CStMenuLock::isLocked() || files.size() != 1)
        return false;

    const auto& path = files[0];
    // juce::File is only built once the path is known to be absolute.
    if (! path.endsWithIgnoreCase (SwDocumentFile::documentExtension) || ! juce::File::isAbsolutePath (path))
        return false;

    // Paths compare as the file system compares them: on Linux letter case counts.
    return juce::File (path) != getDocumentFile();
}

void SwWindow::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.isEmpty())
        return;

    // The save question must not run inside the drop callback: it comes once the drop has
    // returned. The application asks it inside the menu lock, and waits with it while
    // anything else modal is open.
    const auto path = files[0];
    // The queued call may run after the window is gone; the SafePointer then reads null and the
    // call does nothing.
    juce::Component::SafePointer<SwWindow> window (this);
    juce::MessageManager::callAsync ([window, path]
    {
        if (window != nullptr)
            window->openDroppedDocument (path);
    });
}

juce::File SwWindow::getDocumentFile() const
{
    // With no application or no document, this gives an empty File.
    if (auto* app = SwApplication::getInstance())
        if (auto* document = app->getDocument())
            return document->getFile();
    return {};
}

void SwWindow::openDroppedDocument (const juce::String& path)
{
    if (auto* app = SwApplication::getInstance())
        app->openDocument (path);
}

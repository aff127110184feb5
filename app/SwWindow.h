#pragma once

#include "framework/windows/CClientSizeLimits.h"
#include "framework/windows/CWindowPlaceKeeper.h"
#include "framework/windows/CX11Bridge.h"
#include "framework/windows/CX11QueueWatch.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The main window: it mirrors the pedalboard (its content is a JContentComponent), shows
    the document's title, quits through the application and opens a document file dropped
    on it. */
class SwWindow : public juce::DocumentWindow, public juce::FileDragAndDropTarget
{
public:
    SwWindow();
    ~SwWindow() override;

    /** Given the document's title: the window shows the application's name, " - " and it. */
    void setName (const juce::String& documentTitle) override;

    /** Asks the application to quit, as the Quit command does. */
    void closeButtonPressed() override;

    /** Only one file with the document extension, not the document already open, and only
        while nothing modal runs. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;

    /** Opens the first file through the application once the drop has returned. */
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** The client area's limits, the native frame not counted. */
    static constexpr int minimumWidth = 830;
    static constexpr int minimumHeight = 280;
    /** Larger than any screen; window managers take nothing larger as a size hint. */
    static constexpr int maximumSize = 16384;

    /** The client area's bounds at the size the window lets it have. */
    juce::Rectangle<int> limitClient (juce::Rectangle<int> bounds) const { return sizeLimits.limitClient (bounds); }

    /** Restores a place from the preferences (a window state), before the window is shown:
        the window comes up wholly on a display at the size it really has, frame included,
        also when the state does not give the frame. False when the text is no window state. */
    bool restorePlace (const juce::String& state);

    /** Where the window is, for the preferences: zoomed or not, the place to restore. */
    juce::String getPlaceState() const { return placeKeeper.getState(); }

    /** What keeps the window's place, and what the window manager says of the window. */
    const CWindowPlaceKeeper& getPlaceKeeper() const noexcept { return placeKeeper; }

    /** The zoom: the window manager's maximised state, however it was asked for. */
    bool isZoomed() const { return placeKeeper.isZoomed(); }
    void setZoomed (bool zoomed) { placeKeeper.setZoomed (zoomed); }

    static const char* const titleSeparator; // " - "

protected:
    /** The file of the document open now; none for a new document. */
    virtual juce::File getDocumentFile() const;

    /** Opens a document file as the application does for a file handed over to it: the
        question whether to save the current document first, then the file. */
    virtual void openDroppedDocument (const juce::String& path);

private:
    static juce::String getApplicationName();

    CClientSizeLimits sizeLimits { *this, minimumWidth, minimumHeight, maximumSize, maximumSize };
    CWindowPlaceKeeper placeKeeper { *this };

    // The main window lives as long as the program: the watch sees to it that the pictures
    // left by boxes, menus and other windows of the program are painted over.
    CX11QueueWatch queueWatch;

    // A click on a menu title opens its menu under every window manager.
    CX11Bridge::QuietActivation quietActivation { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwWindow)
};

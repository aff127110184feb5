#pragma once

#include "framework/CModalDialog.h"
#include "framework/CPrefsPanel.h"

#include <memory>

/** The preferences dialog: a modal window with an icon bar of four pages ("reference bank",
    "input", "targets", "navigation"). A singleton created on demand: the Preferences command
    shows it and deletes it afterwards, so every opening starts on the first page with pages
    made afresh. Its window state outlives every instance. */
class SwPrefsDlg : public CModalDialog
{
public:
    /** The dialog's content: the page switcher that makes each page when it is chosen. */
    class PageMgr;

    ~SwPrefsDlg() override;

    /** The dialog; created first (without pages) when none exists and create is true. */
    static SwPrefsDlg* getInstance (bool create);
    static void deleteInstance();

    /** Shows the dialog modally, on the first page the first time, in the dark look of the
        application's pages inside the dialogs' own window. */
    void show();

    /** Enables or disables a page's button while the dialog shows its pages; nothing otherwise. */
    void setPageEnabled (const juce::String& pageName, bool enabled);

    /** The dialog's content, made on first use (the first page with it) at the size that
        gives every page its area. */
    PageMgr& getPages();

    /** The page switcher; null before the first show. */
    PageMgr* getPageMgr() const { return pageMgr.get(); }

    /** The window's state text, kept for every instance: the window reopens where it was left
        and the application keeps it in the preferences file. */
    void saveWindowState (const juce::String& state) override;
    juce::String getWindowState() override;

    static juce::String windowState;

    /** The element of the preferences file that holds the window's state. */
    static const char* const preferencesTag; // "prefs_dlg"

    static const char* const referenceBankPage; // "reference bank"
    static const char* const inputPage;         // "input"
    static const char* const targetsPage;       // "targets"
    static const char* const navigationPage;    // "navigation"

    /** The window's title is the application's name followed by this. */
    static const char* const titleSuffix; // " Preferences"

    /** What the pages' combo boxes say when they have nothing to offer. */
    static const char* const noChoicesText; // "(no choices)"

    /** The area every page gets below the icon bar. */
    static constexpr int pageWidth = 650;
    static constexpr int pageHeight = 340;

private:
    SwPrefsDlg();

    std::unique_ptr<PageMgr> pageMgr;

    static SwPrefsDlg* instance;
};

class SwPrefsDlg::PageMgr : public CPrefsPanel
{
public:
    PageMgr();
    ~PageMgr() override;

    void paint (juce::Graphics& g) override;

    static constexpr int barButtonWidth = 100;
    static constexpr int barButtonHeight = 56;

protected:
    juce::Component* createPage (const juce::String& pageName) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PageMgr)
};

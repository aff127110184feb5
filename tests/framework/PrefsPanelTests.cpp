/*
 * Tests how CPrefsPanel creates, deletes and shows its pages when page buttons are clicked, and
 * how it lays out buttons and the current page. The fixture adds four pages to a TestPanel.
 * TestPanel logs every page request and LoggedPage logs its own deletion, both into one shared
 * Log, so a test can check the order of deletion and creation. Clicks go through the real button
 * and message loop, and a ClickCounter tells whether the button reported the click at all.
 */
#include "framework/CPrefsPanel.h"
#include "support/GuiTestUtils.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Log = std::vector<juce::String>;

/** A page that records its deletion. */
class LoggedPage : public juce::Component
{
public:
    LoggedPage (const juce::String& name, Log& l) : juce::Component (name), log (l) {}
    // Writing to the shared log at destruction lets tests see whether the old page went before the
    // new one was created.
    ~LoggedPage() override { log.push_back ("delete " + getName()); }

private:
    Log& log;
};

/** Knows the pages "one" to "four" and records every page it is asked for. */
class TestPanel : public CPrefsPanel
{
public:
    explicit TestPanel (Log& l) : log (l) {}

    /** Outlives the panel, whose destructor deletes the last page. */
    Log& log;

protected:
    // Logs the request before checking the name, so a request for an unknown page still shows up
    // in the log even though it returns nullptr.
    juce::Component* createPage (const juce::String& name) override
    {
        log.push_back ("create " + name);
        if (juce::StringArray { "one", "two", "three", "four" }.contains (name))
            return new LoggedPage (name, log);
        return nullptr;
    }
};

/** Counts the clicks a button reports, so that a test knows its click was handled. */
struct ClickCounter : public juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++clicks; }
    int clicks = 0;
};

class PrefsPanel : public ::testing::Test
{
protected:
    PrefsPanel()
    {
        juce::DrawableRectangle icon;
        icon.setRectangle (juce::Rectangle<float> (0.0f, 0.0f, 32.0f, 32.0f));
        // Adding the first page shows it at once, so after construction the log already holds
        // "create one".
        for (auto name : { "one", "two", "three", "four" })
            panel.addPage (name, &icon, nullptr, nullptr, nullptr, &icon, nullptr, nullptr, nullptr);
        // With the default button row the page gets 396 - 70 = 326 pixels of height, as the tests
        // check.
        panel.setSize (650, 396);
    }

    // Dereferences without a check, so the name must be one of the four pages added.
    juce::DrawableButton& button (const juce::String& name) { return *panel.getPageButton (name); }

    juce::StringArray buttonsOn()
    {
        juce::StringArray on;
        for (auto name : { "one", "two", "three", "four" })
            if (button (name).getToggleState())
                on.add (name);
        return on;
    }

    /** Clicks a page button the way the user does, and waits until the click is handled. */
    void click (const juce::String& name)
    {
        ClickCounter counter;
        button (name).addListener (&counter);
        button (name).triggerClick();
        EXPECT_TRUE (testsupport::flushMessages());
        button (name).removeListener (&counter);
        // A count of 0 means the button never reported the click, as happens when it is disabled.
        lastClicks = counter.clicks;
    }

    Log log;
    // Declared after log, so it is destroyed first and its destructor's page deletion can still
    // write to log.
    TestPanel panel { log };
    int lastClicks = 0;
};
} // namespace

TEST_F (PrefsPanel, FirstPageAddedIsShownAtOnce)
{
    EXPECT_EQ (panel.log, (Log { "create one" }));
    EXPECT_EQ (panel.getCurrentPageName(), "one");
    ASSERT_NE (panel.getCurrentPage(), nullptr);
    EXPECT_EQ (panel.getCurrentPage()->getName(), "one");
    EXPECT_EQ (buttonsOn(), juce::StringArray ("one"));
}

TEST_F (PrefsPanel, ClickOnAnotherPageDeletesTheOldPageBeforeMakingTheNew)
{
    // Drops the "create one" written during construction.
    panel.log.clear();
    click ("three");

    EXPECT_EQ (panel.log, (Log { "delete one", "create three" }));
    EXPECT_EQ (panel.getCurrentPageName(), "three");
    ASSERT_NE (panel.getCurrentPage(), nullptr);
    EXPECT_EQ (panel.getCurrentPage()->getName(), "three");
    EXPECT_EQ (panel.getCurrentPage()->getParentComponent(), &panel);
    EXPECT_EQ (panel.getCurrentPage()->getBounds(), juce::Rectangle<int> (0, 70, 650, 326));
    EXPECT_EQ (buttonsOn(), juce::StringArray ("three"));
}

TEST_F (PrefsPanel, ClickOnThePageShownMakesNothing)
{
    auto* page = panel.getCurrentPage();
    panel.log.clear();

    click ("one");

    // The click was delivered, yet the empty log shows that the current page was neither deleted
    // nor recreated.
    EXPECT_EQ (lastClicks, 1);
    EXPECT_TRUE (panel.log.empty());
    EXPECT_EQ (panel.getCurrentPage(), page);
    EXPECT_EQ (buttonsOn(), juce::StringArray ("one"));
}

TEST_F (PrefsPanel, UnknownPageLeavesTheAreaEmptyAndNoButtonOn)
{
    panel.log.clear();
    panel.showPage ("nowhere");

    // The old page is deleted before createPage is asked, even though the new name turns out to be
    // unknown.
    EXPECT_EQ (panel.log, (Log { "delete one", "create nowhere" }));
    EXPECT_EQ (panel.getCurrentPage(), nullptr);
    EXPECT_EQ (panel.getCurrentPageName(), "nowhere");
    EXPECT_TRUE (buttonsOn().isEmpty());

    // Any page button leads back.
    click ("two");
    EXPECT_EQ (panel.getCurrentPageName(), "two");
    EXPECT_NE (panel.getCurrentPage(), nullptr);
}

TEST_F (PrefsPanel, DisabledPageCannotBeReachedAndThePageShownStaysEnabled)
{
    panel.setPageEnabled ("one", false);
    // Disabling the page being shown leaves its button enabled.
    EXPECT_TRUE (button ("one").isEnabled());

    panel.setPageEnabled ("two", false);
    EXPECT_FALSE (button ("two").isEnabled());

    panel.log.clear();
    click ("two");
    // A disabled button reports no click, so nothing is created or deleted.
    EXPECT_EQ (lastClicks, 0);
    EXPECT_TRUE (panel.log.empty());
    EXPECT_EQ (panel.getCurrentPageName(), "one");

    panel.setPageEnabled ("two", true);
    click ("two");
    EXPECT_EQ (panel.getCurrentPageName(), "two");
}

TEST_F (PrefsPanel, ButtonsLineUpAtTheirSizeAndThePageFillsTheRest)
{
    panel.setButtonSize (100, 56);

    const char* names[] = { "one", "two", "three", "four" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (button (names[i]).getBounds(), juce::Rectangle<int> (i * 100, 0, 100, 56)) << names[i];

    // 396 - 56 leaves 340 pixels for the page below the 56-pixel button row.
    EXPECT_EQ (panel.getCurrentPage()->getBounds(), juce::Rectangle<int> (0, 56, 650, 340));

    // The page goes behind the buttons.
    EXPECT_EQ (panel.getIndexOfChildComponent (panel.getCurrentPage()), 0);

    panel.setSize (650, 30);
    // At a height of 30, under the button height of 56, the page height stops at 0 rather than
    // going negative.
    EXPECT_EQ (panel.getCurrentPage()->getBounds(), juce::Rectangle<int> (0, 56, 650, 0));
}

/*
 * Exercises CSimpleDialog with GoogleTest. Each test builds a dialog by adding elements, calls
 * layout, then checks the sizes, positions, captions and ids of components it looks up by name
 * through findElement and the typed getters. RecordingDialog logs the names passed to the click
 * and combo hooks, so a test can see which element each event reports. Every test uses the
 * SimpleDialogTest fixture, whose TearDown deletes the look-and-feel instance. The last test runs
 * the real confirmWithDependents question modally while a ModalDriver answers it once its window
 * shows.
 */
#include "framework/CDialogLookAndFeel.h"
#include "framework/CSimpleDialog.h"
#include "framework/CTempDialogWindow.h"
#include "framework/CUserQuestions.h"
#include "support/ModalDriver.h"

#include <gtest/gtest.h>

namespace
{
using Root = CSimpleDialog::CONTENT;

/** Reports the element names that the dialog hands to its two hooks. */
class RecordingDialog : public CSimpleDialog
{
public:
    using CSimpleDialog::CSimpleDialog;

    // Records the name, then forwards to CSimpleDialog so the base handling of the click still
    // runs.
    void onButtonClicked (const juce::String& name) override
    {
        clicked.add (name);
        CSimpleDialog::onButtonClicked (name);
    }

    // Only records; the base hook is not called.
    void onComboChanged (const juce::String& name) override { changed.add (name); }

    // Element names in the order the hooks received them; a test indexes clicked by the number of
    // its click.
    juce::StringArray clicked, changed;
};

// Maps a component's bounds from its parent's coordinates into the root content's, so an element
// inside a group can be compared with a root element; c must have a parent.
juce::Rectangle<int> boundsInRoot (CSimpleDialog& dialog, juce::Component* c)
{
    return dialog.getRootContent()->getLocalArea (c->getParentComponent(), c->getBounds());
}

/** A line of plain 15-point text between the width at which a 500-pixel wide multi-line
    text wraps and the 520 pixels of the whole content: it fits the content's width, and
    wraps where it is shown. */
juce::String lineBetween (float narrowest, float widest, int number)
{
    const juce::Font font (15.0f, juce::Font::plain);
    juce::String line = "action \"go to patch\" of state #1 of footswitch " + juce::String (number) + " of patch #";

    // Grows the line one x at a time while one more x would still stay under narrowest; the
    // unconditional x after the loop then brings it to at least narrowest.
    while (font.getStringWidthFloat (line + "x") < narrowest)
        line << "x";

    line << "x";
    // If that last x overshoots widest, the test fails here rather than going on with a line that
    // meets neither bound.
    EXPECT_LT (font.getStringWidthFloat (line), widest);
    return line;
}

class SimpleDialogTest : public ::testing::Test
{
protected:
    // Deletes the instance that getInstance (false) returns after each test, so no look-and-feel
    // state carries into the next test.
    void TearDown() override { delete CDialogLookAndFeel::getInstance (false); }
};
} // namespace

// The empty root is 20 wide and 100 high; one button adds its 96 width to the 2 * 10 of width and
// 27 + 18 to the height.
TEST_F (SimpleDialogTest, AnEmptyDialogAndOneWithOnlyButtonsHaveTheMarginsAndTheDefaultHeight)
{
    CSimpleDialog empty ("Empty");
    empty.layout();
    EXPECT_EQ (20, empty.getRootContent()->getWidth());
    EXPECT_EQ (100, empty.getRootContent()->getHeight());

    CSimpleDialog oneButton ("One");
    oneButton.addButton ("Close", 1, juce::KeyPress (juce::KeyPress::returnKey));
    oneButton.layout();
    EXPECT_EQ (2 * 10 + 96, oneButton.getRootContent()->getWidth());
    EXPECT_EQ (100 + 27 + 18, oneButton.getRootContent()->getHeight());
}

TEST_F (SimpleDialogTest, OkAndCancelRunFromTheRightEdgeLeftwards)
{
    CSimpleDialog dialog ("Question");
    dialog.addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog.addButton ("Cancel", 2, juce::KeyPress (juce::KeyPress::escapeKey));
    dialog.layout();

    auto& root = *dialog.getRootContent();
    // Two 96-wide buttons with one 10 gap give 96 + 10 + 96 = 202, read back as a marker on the
    // root; 10 more on each side gives the 222 root width.
    EXPECT_EQ (202, (int) CSimpleDialog::getMarkerValue (root, true, "maxButtonsWidth"));
    ASSERT_EQ (222, root.getWidth());

    // The button row is 27 high and ends 9 above the root's bottom edge.
    const int buttonsTop = root.getHeight() - 9 - 27;
    // The first button added takes the rightmost slot; each later one goes one button width plus
    // 10 further left.
    EXPECT_EQ (juce::Rectangle<int> (222 - 10 - 96, buttonsTop, 96, 27), dialog.getButton ("OK")->getBounds());
    EXPECT_EQ (juce::Rectangle<int> (222 - 10 - 96 - 10 - 96, buttonsTop, 96, 27), dialog.getButton ("Cancel")->getBounds());
    EXPECT_EQ (1, dialog.getButton ("OK")->getCommandID());
    EXPECT_EQ (2, dialog.getButton ("Cancel")->getCommandID());
}

TEST_F (SimpleDialogTest, ACaptionIsTheNameUpToItsUnderscoreAndATakenNameIsMarked)
{
    CSimpleDialog dialog ("Names");
    dialog.addButton ("OK_x", 1, {});
    dialog.addButton ("OK", 2, {});
    dialog.addButton ("OK", 3, {});

    // The caption drops everything from the underscore on, so OK_x shows OK. OK_x and the first OK
    // don't clash because their full names differ, while the second OK does and is renamed OKdup!.
    EXPECT_EQ (juce::String ("OK"), dialog.getButton ("OK_x")->getButtonText());
    EXPECT_EQ (juce::String ("OK"), dialog.getButton ("OK")->getButtonText());
    EXPECT_EQ (juce::String ("OKdup!"), dialog.getButton ("OKdup!")->getButtonText());
}

TEST_F (SimpleDialogTest, ElementsOfOneNameGetIdsOfTheirOwnAndEachLookUpFindsItsOwn)
{
    RecordingDialog dialog ("Three");
    dialog.addCheckBox ("Loud");
    dialog.addCheckBox ("Loud");
    dialog.addCheckBox ("Loud");
    dialog.addButton ("Go", 7, {});
    dialog.addButton ("Go", 8, {});
    dialog.addButton ("Go", 9, {});
    dialog.addLabeledText ("After", "text");

    // Each repeat of a name appends another dup!, so the third Loud is looked up as Louddup!dup!.
    const juce::String boxNames[] = { "Loud", "Louddup!", "Louddup!dup!" };
    juce::StringArray ids;

    for (auto& name : boxNames)
    {
        auto* box = dialog.getCheckBox (name);
        ASSERT_NE (nullptr, box) << name;
        // Three distinct boxes must leave three ids, since repeats are not added.
        ids.addIfNotAlreadyThere (box->getComponentID());
    }

    EXPECT_EQ (3, ids.size());
    EXPECT_NE (dialog.getCheckBox ("Loud"), dialog.getCheckBox ("Louddup!"));
    EXPECT_NE (dialog.getCheckBox ("Louddup!"), dialog.getCheckBox ("Louddup!dup!"));

    const juce::String buttonNames[] = { "Go", "Godup!", "Godup!dup!" };
    const int results[] = { 7, 8, 9 };

    for (int i = 0; i < 3; ++i)
    {
        auto* button = dialog.getButton (buttonNames[i]);
        ASSERT_NE (nullptr, button);
        EXPECT_EQ (results[i], button->getCommandID());
        // Calls the dialog's button listener directly, so the click runs at once without a message
        // loop, and RecordingDialog logs the name.
        dialog.buttonClicked (button);
        EXPECT_EQ (buttonNames[i], dialog.clicked[i]) << "a click reports its own element's name";
        ids.addIfNotAlreadyThere (button->getComponentID());
    }

    ASSERT_NE (nullptr, dialog.findElement ("Txt_After"));
    ids.addIfNotAlreadyThere (dialog.findElement ("Txt_After")->getComponentID());
    ids.addIfNotAlreadyThere (dialog.findElement ("Lbl_After")->getComponentID());
    // 3 boxes + 3 buttons + the text field and its label = 8 distinct ids.
    EXPECT_EQ (8, ids.size()) << "no later element shares an id with an earlier one";
    // getText takes the element name without its Txt_ prefix.
    EXPECT_EQ (juce::String ("text"), dialog.getText ("After"));
}

TEST_F (SimpleDialogTest, GroupsIndentTheirFirstElementAndTheRootLinesUpWithThem)
{
    CSimpleDialog dialog ("Groups");
    dialog.addCheckBox ("Before");
    dialog.addGroup ("Options");
    dialog.addCheckBox ("Inside");
    dialog.endGroup();
    dialog.addGroup ("Texts");
    dialog.addStaticText ("Plain", juce::Colours::black, juce::Font (15.0f), juce::Justification::left);
    dialog.endGroup();
    dialog.layout();

    auto* options = dialog.findElement ("Grp_Options");
    auto* texts = dialog.findElement ("Grp_Texts");
    ASSERT_NE (nullptr, options);
    ASSERT_NE (nullptr, texts);
    EXPECT_EQ (juce::String ("Options"), static_cast<juce::GroupComponent*> (options)->getText());

    // The group starts at x 10.
    EXPECT_EQ (10, options->getX());
    EXPECT_EQ (dialog.getCheckBox ("Before")->getBottom() + 9, options->getY());
    // Inside is a child of the group, so its y is measured from the group's top.
    EXPECT_EQ (9 + 11, dialog.getCheckBox ("Inside")->getY()) << "a check box starts 9 + 11 below its group's top";
    EXPECT_EQ (9, dialog.findElement ("Slt_Plain")->getY()) << "a static text starts 9 below its group's top";
    EXPECT_EQ (24 + 9 + 11 + 11, options->getHeight());
    EXPECT_EQ (options->getBottom() + 9, texts->getY());

    // Before sits at 20, the same root x that Inside has once it is mapped out of its group.
    EXPECT_EQ (20, dialog.getCheckBox ("Before")->getX()) << "a root element added before the group is indented too";
    EXPECT_EQ (boundsInRoot (dialog, dialog.getCheckBox ("Inside")).getX(), dialog.getCheckBox ("Before")->getX());
}

TEST_F (SimpleDialogTest, LabelsShareOneColumnInTheRootAndInItsGroups)
{
    CSimpleDialog dialog ("Target");
    dialog.addLabeledText ("Name", "target #1");
    dialog.addGroup ("MIDI");
    dialog.addLabeledCombo ("A much longer label", { "Port 1", "", "Port 2" });
    dialog.endGroup();
    dialog.layout();

    auto* shortLabel = dialog.findElement ("Lbl_Name");
    auto* longLabel = dialog.findElement ("Lbl_A much longer label");
    const juce::Font labelFont (15.0f);
    // The expected column is the long label's text width plus 10, rounded up; the NEAR check
    // allows one pixel for rounding.
    const int labelWidth = (int) std::ceil (labelFont.getStringWidthFloat ("A much longer label") + 10.0f);

    EXPECT_NEAR (labelWidth, shortLabel->getWidth(), 1) << "the widest label sets the column for all";
    EXPECT_EQ (shortLabel->getWidth(), longLabel->getWidth());

    const auto field = boundsInRoot (dialog, dialog.findElement ("Txt_Name"));
    const auto combo = boundsInRoot (dialog, dialog.getComboBox ("A much longer label"));
    EXPECT_EQ (field.getX(), combo.getX()) << "fields start in one column";
    EXPECT_EQ (field.getRight(), combo.getRight());
    // The field begins exactly where the label column ends.
    EXPECT_EQ (shortLabel->getRight(), field.getX());
    EXPECT_EQ (24, field.getHeight());

    auto* box = dialog.getComboBox ("A much longer label");
    // The empty string becomes a separator and takes no id, so Port 2 is item index 1 with id 2,
    // and the first item starts selected.
    EXPECT_EQ (2, box->getNumItems()) << "an empty item is a separator";
    EXPECT_EQ (juce::String ("Port 2"), box->getItemText (1));
    EXPECT_EQ (2, box->getItemId (1));
    EXPECT_EQ (1, box->getSelectedId());
    EXPECT_FALSE (box->getWantsKeyboardFocus());
}

TEST_F (SimpleDialogTest, AMultiLineTextShowsAllItsLinesAndPushesTheNextElementsDown)
{
    // The dependents confirmation: at least 520 wide, a bold question and the list.
    CSimpleDialog dialog ("Deleting Patches...");
    // With 500 for the content, the root comes to 520, as asserted below.
    dialog.setWidestComponent (500);

    juce::String report;
    // Each entry is at least 500 wide but under 518, so it fits the root's width yet wraps in the
    // text editor. With the blank line after it, an entry takes three lines, hence the 8 * 3 * 15
    // bound.
    for (int i = 0; i < 8; ++i)
        report << lineBetween (500.0f, 518.0f, i + 1) << "\n\n";

    dialog.addMultilineText ("Do you really want to delete this patch?\nThe following elements will be deleted too:",
                             juce::Colours::black, juce::Font (15.0f, juce::Font::bold));
    dialog.addMultilineText (report, juce::Colours::black, juce::Font (15.0f));
    dialog.addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog.addButton ("Cancel", 2, juce::KeyPress (juce::KeyPress::escapeKey));
    dialog.layout();

    auto& root = *dialog.getRootContent();
    // A multi-line text is named Mlt_ followed by its whole text.
    auto* question = dynamic_cast<juce::TextEditor*> (dialog.findElement (juce::String ("Mlt_") + "Do you really want to delete this patch?\nThe following elements will be deleted too:"));
    auto* list = dynamic_cast<juce::TextEditor*> (dialog.findElement ("Mlt_" + report));
    ASSERT_NE (nullptr, question);
    ASSERT_NE (nullptr, list);

    EXPECT_EQ (520, root.getWidth());
    EXPECT_GE (question->getHeight(), question->getTextHeight());
    EXPECT_GE (list->getHeight(), list->getTextHeight()) << "the last lines of the list are cut off";
    EXPECT_GE (list->getTextHeight(), 8 * 3 * 15) << "every entry wraps where it is shown";
    EXPECT_EQ (question->getBottom() + 9, list->getY());
    // Below the list come a 9 gap, the 27-high button row and a 9 bottom margin.
    EXPECT_EQ (list->getBottom() + 9 + 27 + 9, root.getHeight());
    EXPECT_TRUE (list->isReadOnly());
}

TEST_F (SimpleDialogTest, AListTallerThanHalfTheScreenScrollsSoThatTheButtonsStayOnIt)
{
    CSimpleDialog dialog ("Deleting Controls...");
    dialog.setWidestComponent (500);

    juce::String report;
    // 60 two-line entries are meant to outgrow half the screen, so the list must be capped rather
    // than sized to its text.
    for (int i = 0; i < 60; ++i)
        report << "action \"mute expression pedal\" of state #1 of footswitch 3 of patch #" << i << "\n\n";

    dialog.addMultilineText (report, juce::Colours::black, juce::Font (15.0f));
    dialog.addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog.layout();

    // The cap comes from the primary display's user area, so the numbers checked depend on the
    // screen the test runs on.
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    auto* list = dynamic_cast<juce::TextEditor*> (dialog.findElement ("Mlt_" + report));
    ASSERT_NE (nullptr, list);
    EXPECT_LE (list->getHeight(), screen.getHeight() / 2);
    EXPECT_LT (dialog.getRootContent()->getHeight(), screen.getHeight());
    EXPECT_GT (list->getTextHeight(), list->getHeight()) << "the rest of the list is reached by scrolling";
}

TEST_F (SimpleDialogTest, LookUpsOfAbsentOrOtherElementsFindNothing)
{
    RecordingDialog dialog ("Look-ups");
    dialog.addLabeledText ("Name", "abc");
    dialog.addLabeledCombo ("Port", { "A", "B" });

    // A name never added gives an empty string, and a getter of the wrong kind gives nullptr even
    // for a name that exists.
    EXPECT_EQ (juce::String (""), dialog.getText ("Never added"));
    EXPECT_EQ (nullptr, dialog.getComboBox ("Name"));
    EXPECT_EQ (nullptr, dialog.getCheckBox ("Port"));
    EXPECT_EQ (nullptr, dialog.getButton (""));
    EXPECT_EQ (juce::String ("abc"), dialog.getText ("Name"));

    // The first item is selected with a notification that arrives later.
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return dialog.changed.contains ("Port"); }, 2000));
}

TEST_F (SimpleDialogTest, TheRootFillsItsBackgroundThroughTheFrameworksLookAndFeelOnly)
{
    // Fills the whole dialog background with one colour, so a pixel shows whether this hook
    // painted it.
    struct MarkedLookAndFeel : public CLookAndFeel
    {
        void fillDialogBackground (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFF123456)); }
    } marked;

    CSimpleDialog dialog ("Background");
    dialog.layout();
    auto& root = *dialog.getRootContent();

    root.setLookAndFeel (&marked);
    // The image starts cleared, so any pixel the root does not paint stays 0.
    juce::Image framework (juce::Image::ARGB, root.getWidth(), root.getHeight(), true);
    {
        juce::Graphics g (framework);
        root.paintEntireComponent (g, false);
    }

    juce::LookAndFeel_V4 other;
    root.setLookAndFeel (&other);
    juce::Image plain (juce::Image::ARGB, root.getWidth(), root.getHeight(), true);
    {
        juce::Graphics g (plain);
        root.paintEntireComponent (g, false);
    }
    // Resets the root's look-and-feel before marked and other go out of scope.
    root.setLookAndFeel (nullptr);

    // Pixel (5, 50) lies inside the empty 20 x 100 root, which has no children to cover it.
    EXPECT_EQ (0xFF123456u, framework.getPixelAt (5, 50).getARGB());
    EXPECT_EQ (0u, plain.getPixelAt (5, 50).getARGB()) << "another look-and-feel paints nothing";
}

TEST_F (SimpleDialogTest, TheConfirmationWithDependentsAnswersOkOnlyForOk)
{
    struct Case
    {
        const char* how;
        std::function<void (CSimpleDialog&)> answer;
        bool expected;
    };

    // Three ways to end the question: each button, and closing the window through its peer, which
    // must count as not confirmed.
    const Case cases[] = {
        { "OK", [] (CSimpleDialog& d) { d.getButton ("OK")->triggerClick(); }, true },
        { "Cancel", [] (CSimpleDialog& d) { d.getButton ("Cancel")->triggerClick(); }, false },
        { "closed", [] (CSimpleDialog& d) { d.getWindow()->getPeer()->handleUserClosingWindow(); }, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        CSimpleDialog* shown = nullptr;
        juce::String questionShown, listShown;
        int width = 0;

        ModalDriver driver;
        driver.when ([&] {
            // Polls the top modal component; the condition stays false until the temporary window
            // is showing and its content is a CONTENT root, whose owner gives the dialog.
            auto* window = dynamic_cast<CTempDialogWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));

            if (window == nullptr || ! window->isShowing())
                return false;

            if (auto* root = dynamic_cast<Root*> (window->getShownContent()))
                shown = &root->owner;

            return shown != nullptr;
        }, [&] {
            auto* root = shown->getRootContent();
            width = root->getWidth();

            // The first text editor found is taken as the question and the next as the list, so
            // this depends on the child order matching the order they were added.
            for (auto* child : root->getChildren())
                if (auto* text = dynamic_cast<juce::TextEditor*> (child))
                    (questionShown.isEmpty() ? questionShown : listShown) = text->getText();

            c.answer (*shown);
        });
        driver.start();

        // Runs while the driver answers from its action; the result must be true only in the OK
        // case.
        const bool confirmed = CUserQuestions::get().confirmWithDependents ("Deleting Patches...", "Do you really want to delete this patch?",
                                                                            "footswitch 1 of patch #2 (\"Lead\")\n\n");
        EXPECT_EQ (c.expected, confirmed);
        EXPECT_FALSE (driver.timedOut);
        EXPECT_EQ (juce::String ("Do you really want to delete this patch?"), questionShown);
        EXPECT_EQ (juce::String ("footswitch 1 of patch #2 (\"Lead\")\n\n"), listShown);
        EXPECT_EQ (520, width);
    }
}

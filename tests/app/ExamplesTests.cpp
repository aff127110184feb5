/*
 * Tests the built-in resources through the running application. Extract Examples is answered with
 * a folder, each example it writes is opened with the Open command, and the kinds of content found
 * in the engine's patches are gathered into one set of words that must equal a fixed list. The
 * About box is filled directly to check its image, labels and hidden links. The About command is
 * then run while a modal driver watches for the dialog, records what it shows and the menu lock
 * count, and closes it.
 */
#include "app/AppTestSupport.h"

#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwaGoTo.h"
#include "engine/SwaMute.h"
#include "engine/SwaWait.h"
#include "engine/SwamSysExContinuos.h"
#include "engine/SwamSysExFixed.h"
#include "framework/JAboutComponent.h"
#include "support/ModalDriver.h"
#include "ui/SwResources.h"

#include <set>

// The built-in resources: the examples that Extract Examples writes, and the About box's image.

using namespace apptest;

namespace
{
class BuiltIn : public AppTest
{
protected:
    // start() runs before every test, so each test begins with a fresh application and its
    // scripted questions.
    void SetUp() override { start(); }

    /** The kinds of what the document in memory holds, as a set of words. */
    static std::set<juce::String> featuresOfDocument()
    {
        std::set<juce::String> features;
        // Reads the engine of the running application, not a file, so it only reflects an example
        // after the Open command has loaded it.
        auto& e = *SwEngine::getInstance (false);
        // Only two or more targets count: a document with a single target adds nothing.
        if (e.targets.size() >= 2)
            features.insert ("targets");

        for (auto* patch : e.patches)
        {
            if (patch->level > 0)
                features.insert ("levels");

            for (auto& [id, control] : patch->controls)
            {
                // Both the flag and a set linked control are needed; a flagged control whose link
                // is null adds nothing.
                if (control->linked && control->linkControl != nullptr)
                    features.insert ("link");
                if (control->getOwnStates().size() > 1)
                    features.insert ("states");

                for (auto* state : control->getOwnStates())
                {
                    for (auto* action : state->actions)
                    {
                        // Footswitches 1 through numConditions are checked, and any condition
                        // other than anyState on any of them marks "condition".
                        for (int fs = 1; fs <= SwAction::numConditions; ++fs)
                            if (action->getFootswitchCondition (fs) != SwAction::anyState)
                                features.insert ("condition");

                        // A datum position below zero adds nothing, so a continuous SysEx action
                        // without a pedal datum is not counted.
                        if (auto* sysEx = dynamic_cast<SwamSysExContinuos*> (action))
                            if (sysEx->holder.datumPosition >= 0)
                                features.insert ("pedal datum");
                        if (dynamic_cast<SwamSysExFixed*> (action) != nullptr)
                            features.insert ("sysex");
                        if (auto* goTo = dynamic_cast<SwaGoTo*> (action))
                            features.insert (goTo->patch != nullptr || SwaPatch::isPseudoNumber (goTo->patchNumber) ? "go to" : "broken go to");
                        if (auto* mute = dynamic_cast<SwaMute*> (action))
                            features.insert (mute->getPedalControl() != nullptr ? "mute" : "broken mute");
                        if (dynamic_cast<SwaWait*> (action) != nullptr)
                            features.insert ("wait");
                    }
                }
            }
        }
        return features;
    }
};
} // namespace

TEST_F (BuiltIn, ExtractExamplesWritesTheThreeDocumentsWhichOpenAndShowWhatTheProgramDoes)
{
    const auto folder = file ("mine");
    folder.createDirectory();
    questions.answerFile (folder);
    ASSERT_TRUE (invoke (SwApplication::extractExamplesCommand));
    EXPECT_EQ (questions.kinds(), "folder"); // and nothing said on success

    // The union over all three examples is compared, so no single example needs to show every
    // feature.
    std::set<juce::String> all;
    for (auto* name : { "complex.slw", "example.slw", "motif sounds.slw" })
    {
        const auto example = folder.getChildFile ("Solewise examples").getChildFile (name);
        ASSERT_TRUE (example.existsAsFile()) << name;

        questions.answerFile (example);
        ASSERT_TRUE (invoke (SwApplication::openCommand));
        EXPECT_EQ (document().getDocumentTitle(), example.getFileNameWithoutExtension());
        EXPECT_GT (engine().getNumPatches(), 1) << name;

        const auto features = featuresOfDocument();
        all.insert (features.begin(), features.end());
    }

    // Opening them raised no message: no broken link, no unreadable part.
    EXPECT_EQ (questions.kinds(), "folder, openFile, openFile, openFile");

    const std::set<juce::String> shown { "targets", "levels", "link", "states", "condition", "pedal datum",
                                         "sysex", "go to", "mute", "wait" };
    // The comparison is exact: a feature missing from every example fails, and so does an extra or
    // broken one.
    EXPECT_EQ (all, shown);
}

TEST_F (BuiltIn, TheAboutBoxShowsTheApplicationImageNameAndVersionAndNoLink)
{
    JAboutComponent about;
    app->fillAboutComponent (about);

    const auto image = about.getImageButton().getNormalImage();
    EXPECT_EQ (image.getWidth(), 128);
    EXPECT_EQ (image.getHeight(), 128);
    EXPECT_TRUE (image.hasAlphaChannel());
    // A transparent corner at (0, 0) and an opaque centre at (64, 64) show that the 128×128 image
    // kept its alpha.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0); // a transparent corner
    EXPECT_EQ (image.getPixelAt (64, 64).getAlpha(), 255);

    EXPECT_EQ (about.getTitleLabel().getText(), "Solewise");
    EXPECT_EQ (about.getVersionLabel().getText(), "version 2.0.1");
    EXPECT_EQ (about.getStoreLink().getButtonText(), "Go to Solewise download page");
    // Nothing sends a user of this system to another system's store.
    EXPECT_FALSE (about.getRatingText().getText().contains ("Mac"));
    EXPECT_FALSE (about.getStoreLink().getButtonText().contains ("Mac"));
    EXPECT_EQ (about.getHomeLink().getButtonText(), "Go to Solewise home page");

    // The program has no web pages: no link shows, and none would open a page.
    for (auto* link : { &about.getStoreLink(), &about.getHomeLink() })
    {
        // Both links must be hidden and carry an empty URL, so clicking them could not open a page
        // either.
        EXPECT_FALSE (link->isVisible()) << link->getButtonText();
        EXPECT_TRUE (link->getURL().isEmpty()) << link->getButtonText();
    }
}

TEST_F (BuiltIn, TheAboutCommandShowsTheBoxInADialogUntilItIsClosed)
{
    ModalDriver driver;
    JAboutComponent* shown = nullptr;
    int lockWhileShown = 0;

    // When a modal component appears, the callback checks the dialog's name and finds the
    // JAboutComponent inside it by depth-first search over its children. It then leaves the modal
    // state so the command can return.
    driver.when ([&] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; },
                 [&]
                 {
                     auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0);
                     if (auto* window = dynamic_cast<juce::DialogWindow*> (modal))
                     {
                         EXPECT_EQ (window->getName(), "About Solewise");
                         std::function<JAboutComponent* (juce::Component&)> find = [&] (juce::Component& c) -> JAboutComponent*
                         {
                             if (auto* about = dynamic_cast<JAboutComponent*> (&c))
                                 return about;
                             for (auto* child : c.getChildren())
                                 if (auto* about = find (*child))
                                     return about;
                             return nullptr;
                         };
                         shown = find (*window);
                     }
                     // The lock count is read while the dialog is still open, so it must be 1
                     // here. After the command returns, the count must be back to 0.
                     lockWhileShown = CStMenuLock::getCount();
                     modal->exitModalState (0);
                 });
    driver.start();

    ASSERT_TRUE (invoke (CApplication::aboutCommand));
    // timedOut stays false only if the driver saw the modal dialog and closed it before its
    // deadline.
    EXPECT_FALSE (driver.timedOut);
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (lockWhileShown, 1);
    EXPECT_EQ (CStMenuLock::getCount(), 0);
}

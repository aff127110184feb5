/*
 * Runs the editor in its real modal window and checks, from inside the run, what the window shows,
 * the engine's mode and the menu lock. It then checks what remains once the user closes the
 * window. runEditor blocks until the window closes, so a ModalDriver waits for the window to show
 * and then acts as the user.
 */
#include "EditorTestSupport.h"

#include "framework/CStMenuLock.h"
#include "framework/CTempDialogWindow.h"
#include "support/ModalDriver.h"

// The editor in its real window, under the virtual display.

using namespace edtest;

class EditorWindow : public EditorTest
{
protected:
    void SetUp() override
    {
        // The document holds four patches, and patch 2 gets control 3 with two states and is made
        // current. This lets the test show that the run leaves patch 2 current although the user
        // selects row 0.
        addPatches (4);
        addControl (*engine().getPatch (2), 3, 2);
        engine().goToPatch (2, false);
    }
};

TEST_F (EditorWindow, ARunShowsTheContentAtItsSizeUntilTheWindowIsClosed)
{
    auto& editor = *SwEditor::getInstance (true);
    SwEditor::windowState = {};

    bool shown = false;
    int modeWhileShown = 0, lockWhileShown = 0;
    juce::String title;
    juce::Rectangle<int> contentArea;

    ModalDriver driver;
    // Everything is read into locals inside this callback, because the window and its peer no
    // longer exist once runEditor returns.
    driver.when ([&] { return editor.getWindow() != nullptr && editor.getWindow()->isShowing(); }, [&] {
        auto& window = *editor.getWindow();
        shown = window.getShownContent() == editor.getContentComponent();
        modeWhileShown = engine().mode;
        lockWhileShown = CStMenuLock::getCount();
        title = window.getName();
        contentArea = editor.getContentComponent()->getScreenBounds();

        // The user picks another patch, then closes the window with its close button.
        editor.getList (SwEditor::patchesKind)->selectRow (0);
        window.getPeer()->handleUserClosingWindow();
    });
    driver.start();

    editor.runEditor();

    EXPECT_FALSE (driver.timedOut);
    EXPECT_TRUE (shown);
    EXPECT_EQ (title, "Solewise Editor");
    EXPECT_EQ (contentArea.getWidth(), 1164);
    EXPECT_EQ (contentArea.getHeight(), 638);
    EXPECT_EQ (modeWhileShown, SwEngine::editingMode);
    EXPECT_GE (lockWhileShown, 1);
    EXPECT_EQ (CStMenuLock::getCount(), 0);

    EXPECT_EQ (editor.getWindow(), nullptr);
    EXPECT_EQ (engine().mode, SwEngine::normalMode);
    // Patch 2 is still current after the run, although row 0 was selected inside it. The stored
    // window state is cleared so that no later test starts from a saved position.
    EXPECT_EQ (engine().currentPatch, 2);
    EXPECT_TRUE (SwEditor::windowState.isNotEmpty());
    SwEditor::windowState = {};
}

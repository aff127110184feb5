/*
 * Checks the built-in icon archive: each listed page-button icon name must yield a non-empty
 * drawing from the look-and-feel, and each lookup must add one entry to that look-and-feel's
 * drawable cache. A page button's plain and "on" variants must also render differently.
 */
#include "support/GuiTestUtils.h"
#include "ui/SwResources.h"

#include <gtest/gtest.h>

using GuiTest::render;

TEST (IconArchive, HoldsEveryIconAsADrawing)
{
    CLookAndFeel lookAndFeel;
    const juce::StringArray icons {
        "icons/move_up.svg",          "icons/move_dn.svg",
        "icons/prefs_fcb.svg",        "icons/prefs_fcb_over.svg",     "icons/prefs_fcb_on.svg",
        "icons/prefs_midi.svg",       "icons/prefs_midi_over.svg",    "icons/prefs_midi_on.svg",
        "icons/prefs_targets.svg",    "icons/prefs_targets_over.svg", "icons/prefs_targets_on.svg",
        "icons/prefs_nav.svg",        "icons/prefs_nav_over.svg",     "icons/prefs_nav_on.svg",
    };

    for (auto& name : icons)
    {
        auto* icon = SwResources::getIcon (lookAndFeel, name);
        ASSERT_NE (icon, nullptr) << name;
        EXPECT_FALSE (icon->getDrawableBounds().isEmpty()) << name;
    }

    // The fourteen names are all distinct, so this count holds only if each name is cached once
    // and the lookups cache nothing else.
    EXPECT_EQ (lookAndFeel.getNumCachedDrawables(), icons.size());

    // The variants of a page button differ.
    auto picture = [&] (const char* name)
    {
        auto* icon = SwResources::getIcon (lookAndFeel, name);
        return render (48, 40, [&] (juce::Graphics& g) { icon->draw (g, 1.0f); });
    };
    const auto plain = picture ("icons/prefs_midi.svg"), on = picture ("icons/prefs_midi_on.svg");
    // Both variants are drawn at scale 1 into 48 x 40 images, and the pixel at (24, 11) must
    // differ between them.
    EXPECT_NE (plain.getPixelAt (24, 11), on.getPixelAt (24, 11));
}

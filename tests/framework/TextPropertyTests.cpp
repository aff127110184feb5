/*
 * Tests CTextPropertyComponent by opening its label's TextEditor and driving it with key presses,
 * clipboard pastes and hideEditor calls. BoundRow overrides setText and getText to keep the value
 * in a field and log every write, so a test can count writes to the bound value. Because no window
 * gives the label focus, each test opens the editor, types, then ends the edit with commitEdit or
 * discardEdit without pumping messages in between.
 */
#include "framework/CTextPropertyComponent.h"

#include <gtest/gtest.h>

namespace
{
/** A row bound to a value, as the editor's rows are bound to a model field. */
class BoundRow : public CTextPropertyComponent
{
public:
    BoundRow (int maxChars, const juce::String& allowed, bool multiLine)
        : CTextPropertyComponent ("Name", maxChars, allowed, multiLine)
    {
    }

    // Logs each write, so a test can tell one write from none or from several.
    void setText (const juce::String& newText) override
    {
        value = newText;
        writes.add (newText);
    }

    juce::String getText() const override { return value; }

    juce::String value;
    juce::StringArray writes;
};

/** Counts the change notifications of the row's label. */
struct LabelListener : juce::Label::Listener
{
    void labelTextChanged (juce::Label*) override { ++changes; }
    int changes = 0;
};

// Opens the label's editor and returns it for typing; the EXPECT reports if no editor was created.
juce::TextEditor& openEditor (CTextPropertyComponent& row)
{
    auto& label = row.getLabel();
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    EXPECT_NE (nullptr, editor);
    return *editor;
}

// Sends each character as a key press carrying it as both key code and text character, so the
// editor applies its input filter as it does for typing.
void type (juce::TextEditor& editor, const juce::String& text)
{
    for (auto c : text)
        editor.keyPressed (juce::KeyPress (c, 0, c));
}

// Goes through the system clipboard; the ASSERT stops the helper if the clipboard does not return
// the same text.
void paste (juce::TextEditor& editor, const juce::String& text)
{
    juce::SystemClipboard::copyTextToClipboard (text);
    ASSERT_EQ (text, juce::SystemClipboard::getTextFromClipboard());
    editor.paste();
}

// Without a window the label never has the keyboard focus, and a label without it ends
// its edit as soon as a message of its editor arrives: the tests do not pump messages
// while an edit is open, and end an edit as Return or a loss of focus (commit) or Escape
// (discard) end it in the label.
void commitEdit (CTextPropertyComponent& row) { row.getLabel().hideEditor (false); }
void discardEdit (CTextPropertyComponent& row) { row.getLabel().hideEditor (true); }
} // namespace

TEST (TextPropertyTest, AMultiLineRowIsTallWithItsTextTopLeft)
{
    BoundRow single (0, {}, false);
    BoundRow multi (0, {}, true);

    // A single-line row prefers 25 of height, a multi-line one 100.
    EXPECT_EQ (25, single.getPreferredHeight());
    EXPECT_EQ (100, multi.getPreferredHeight());
    EXPECT_EQ (juce::Justification::topLeft, multi.getLabel().getJustificationType().getFlags());
    EXPECT_TRUE (single.getLabel().isEditableOnSingleClick());
    EXPECT_FALSE (single.getLabel().doesLossOfFocusDiscardChanges());
}

TEST (TextPropertyTest, TypedAndPastedTextKeepToTheAllowedCharactersAndTheLength)
{
    struct Case
    {
        int maxChars;
        const char* allowed;
        const char* typed;
        const char* pasted;
        const char* expected;
    };

    // Typed and pasted text pass the same filter: characters outside allowed are dropped (1a2 then
    // 3b4 gives 1234), maxChars cuts at 4 whether the text is typed or pasted, and an empty
    // allowed string lets everything through, spaces included.
    const Case cases[] = {
        { 0, "0123456789", "1a2", "3b4", "1234" },
        { 4, "", "abcde", "", "abcd" },
        { 4, "", "ab", "cdef", "abcd" },
        { 0, "", "F0 7f", " x", "F0 7f x" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.allowed) + " / " + juce::String (c.maxChars));
        BoundRow row (c.maxChars, c.allowed, false);
        auto& editor = openEditor (row);

        type (editor, c.typed);

        if (juce::String (c.pasted).isNotEmpty())
            paste (editor, c.pasted);

        EXPECT_EQ (juce::String (c.expected), editor.getText());
        // Discards, so no case's text reaches the next.
        row.getLabel().hideEditor (true);
    }
}

TEST (TextPropertyTest, ReturnInAMultiLineRowBreaksTheLine)
{
    BoundRow multi (0, {}, true);
    BoundRow single (0, {}, false);

    for (auto* row : { &multi, &single })
    {
        auto& editor = openEditor (*row);
        type (editor, "one");
        // Return breaks the line only in the multi-line row, while the single-line one gets
        // onetwo; since neither edit has ended, nothing is written yet.
        editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        type (editor, "two");
    }

    EXPECT_EQ (juce::String ("one\ntwo"), multi.getLabel().getCurrentTextEditor()->getText());
    EXPECT_EQ (juce::String ("onetwo"), single.getLabel().getCurrentTextEditor()->getText());
    EXPECT_TRUE (multi.writes.isEmpty());

    commitEdit (multi);
    EXPECT_EQ (juce::String ("one\ntwo"), multi.value);
    discardEdit (single);
}

TEST (TextPropertyTest, ACommittedEditIsWrittenOnceAndOnlyWhenItChangesTheValue)
{
    struct Case
    {
        const char* what;
        const char* shown;   // what the label shows when the edit starts
        const char* value;   // what getText returns meanwhile
        const char* typed;
        bool commit;
        int writes;
    };

    // A commit writes only when the typed text differs from both the shown text and what getText
    // returns, so typing new while the model already holds new writes nothing.
    const Case cases[] = {
        { "a new value", "old", "old", "new", true, 1 },
        { "the same value", "old", "old", "old", true, 0 },
        { "the value the model already holds", "old", "new", "new", true, 0 },
        { "a discarded edit", "old", "old", "new", false, 0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        BoundRow row (0, {}, false);
        // refresh shows the shown text, then the value changes without a refresh, so the label and
        // getText disagree as the edit starts.
        row.value = c.shown;
        row.refresh();
        row.value = c.value;

        auto& editor = openEditor (row);
        type (editor, c.typed);

        if (c.commit)
            commitEdit (row);
        else
            discardEdit (row);

        ASSERT_EQ (c.writes, row.writes.size());

        if (c.writes > 0)
        {
            EXPECT_EQ (juce::String (c.typed), row.writes[0]);
        }
    }
}

TEST (TextPropertyTest, RefreshShowsTheValueWithoutNotifyingOrWriting)
{
    BoundRow row (0, {}, false);
    LabelListener listener;
    row.getLabel().addListener (&listener);

    row.value = "E3E3E3";
    row.refresh();

    EXPECT_EQ (juce::String ("E3E3E3"), row.getLabel().getText());
    EXPECT_EQ (0, listener.changes);
    EXPECT_TRUE (row.writes.isEmpty());
    row.getLabel().removeListener (&listener);
}

TEST (TextPropertyTest, WithoutASubclassTheRowIsAPlainRestrictedField)
{
    // Without a subclass the row keeps its own text: setText and getText round-trip, and typing
    // cxba keeps cba because x is not allowed and the limit is 3.
    CTextPropertyComponent row ("Plain", 3, "abc", false);
    row.setText ("ab");
    EXPECT_EQ (juce::String ("ab"), row.getText());

    auto& editor = openEditor (row);
    type (editor, "cxba");
    commitEdit (row);
    EXPECT_EQ (juce::String ("cba"), row.getText());
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A text row of a property panel: the property's name, and a label that turns into a text
    editor when clicked. Besides a maximum length the editor accepts only a set of allowed
    characters, typed or pasted. The row does not know what it edits: a subclass reads the
    value through getText and stores a committed edit through setText. */
class CTextPropertyComponent : public juce::PropertyComponent
{
public:
    /** The row's label, whose editors carry the row's input restrictions. */
    class LabelComp : public juce::Label
    {
    public:
        /** maxChars 0 or less: no limit; allowedChars empty: any character. */
        LabelComp (CTextPropertyComponent& owner, int maxChars, const juce::String& allowedChars, bool isMultiLine);

        juce::TextEditor* createEditorComponent() override;
        void textWasEdited() override;

        /** The longest text the user can type; 0 or less for no limit. */
        int getMaxChars() const noexcept { return maxChars; }

    private:
        CTextPropertyComponent& owner;
        const int maxChars;
        const juce::String allowedChars;
        const bool isMultiLine;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelComp)
    };

    static constexpr int singleLineHeight = 25;
    static constexpr int multiLineHeight = 100;

    CTextPropertyComponent (const juce::String& propertyName, int maxChars, const juce::String& allowedChars,
                            bool isMultiLine);
    ~CTextPropertyComponent() override;

    /** Shows getText in the label without notifying the label's listeners. A text longer
        than the row lets the user type and than any row shows is shown cut; the value stays
        whole unless the user edits it. */
    void refresh() override;

    /** Stores a committed edit; by default shows it in the label. */
    virtual void setText (const juce::String& newText);

    /** The value shown; by default the label's text (not what is still being typed). */
    virtual juce::String getText() const;

    /** Called by the label when an edit was committed with a text that differs from what it
        showed: setText follows only when the text differs from getText. */
    void textWasEdited();

    LabelComp& getLabel() const noexcept { return *textEditor; }

private:
    std::unique_ptr<LabelComp> textEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CTextPropertyComponent)
};

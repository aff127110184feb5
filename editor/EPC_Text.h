#pragma once

#include "editor/EditorProperty.h"
#include "framework/CTextPropertyComponent.h"

/** A text row of the editor (property ids 1 to 10): reads and writes the field of its id in
    the editor's current selection. */
class EPC_Text : public EditorProperty,
                 public CTextPropertyComponent
{
public:
    /** A preferred height of singleLine gives one line of 25 pixels; any other height a
        multi-line row of that height whose text is never squeezed sideways. */
    EPC_Text (const juce::String& name, int maxChars, const juce::String& allowedChars, int preferredHeight,
              int propertyId);
    ~EPC_Text() override;

    /** The field's text; empty when the object is missing. */
    juce::String getText() const override;

    /** Writes the field and reports the edit; nothing when the object is missing. */
    void setText (const juce::String& newText) override;

    static constexpr int singleLine = -1;

    static const char* const sequenceRefusedTitle;   // "Invalid sequence"
    static const char* const sequenceRefusedMessage; // "The sequence was not changed: ..."

private:
    /** Writes the field; false when there was nothing to write to or the text was refused. */
    bool write (const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EPC_Text)
};

/*
 * Edits the text fields of the selected patch, control, state or action, picked by property id.
 * getText() reads a field and turns the numeric sysex bounds and the wait delay into decimal text.
 * setText() passes the new text to write() and calls reportChange() only when write() stored
 * something. write() returns false when the object is missing or the sysex sequence was refused,
 * and it tells the user about a refusal in a message.
 */
#include "editor/EPC_Text.h"

#include "editor/SwEditor.h"
#include "engine/SwAction.h"
#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwPatch.h"
#include "engine/SwaWait.h"
#include "engine/SwamSysEx.h"
#include "engine/SwamSysExContinuos.h"
#include "framework/CUserQuestions.h"

const char* const EPC_Text::sequenceRefusedTitle = "Invalid sequence";
const char* const EPC_Text::sequenceRefusedMessage =
    "The sequence was not changed: it must consist of bytes 00 to 7F written as one or two hexadecimal "
    "digits, \"$\" and \"=\" once each for the start and the place of a checksum, and \"*\" once for the "
    "variable data of an expression pedal's sysex.";

EPC_Text::EPC_Text (const juce::String& name, int maxChars, const juce::String& allowedChars, int height,
                    int id)
    : EditorProperty (id),
      CTextPropertyComponent (name, maxChars, allowedChars, height != singleLine)
{
    publishId (*this);
    // A height equal to singleLine means a one-line editor. Any other value makes the editor
    // multi-line, with that height as its preferred height.
    if (height != singleLine)
    {
        setPreferredHeight (height);
        // A minimum scale of 1.0 keeps the label's text from being squeezed horizontally.
        getLabel().setMinimumHorizontalScale (1.0f);
    }
}

EPC_Text::~EPC_Text() = default;

juce::String EPC_Text::getText() const
{
    switch (propertyId)
    {
        case patchName:
        case patchComment:
            if (auto* patch = getSelectedPatch())
                return propertyId == patchName ? patch->name : patch->comment;
            break;

        case controlLabel1:
        case controlLabel2:
            // The labels are read through getLabel1 and getLabel2 but written to label1 and label2
            // directly.
            if (auto* control = getSelectedControl())
                return propertyId == controlLabel1 ? control->getLabel1() : control->getLabel2();
            break;

        case stateLabel:
            if (auto* state = getSelectedState())
                return state->label;
            break;

        case actionComment:
            if (auto* action = getSelectedAction())
                return action->comment;
            break;

        case sysExSequence:
            if (auto* sysEx = getSelectedActionAs<SwamSysEx>())
                return sysEx->holder.sequence;
            break;

        case sysExMinValue:
        case sysExMaxValue:
            if (auto* sysEx = getSelectedActionAs<SwamSysExContinuos>())
                return juce::String (propertyId == sysExMinValue ? sysEx->minValue : sysEx->maxValue);
            break;

        case waitDelay:
            if (auto* wait = getSelectedActionAs<SwaWait>())
                return juce::String (wait->delay);
            break;

        default:
            break;
    }

    // A missing object, or an id with no text field, gives an empty string.
    return {};
}

void EPC_Text::setText (const juce::String& newText)
{
    if (write (newText))
        reportChange();
}

bool EPC_Text::write (const juce::String& text)
{
    switch (propertyId)
    {
        case patchName:
        case patchComment:
            if (auto* patch = getSelectedPatch())
            {
                (propertyId == patchName ? patch->name : patch->comment) = text;
                return true;
            }
            break;

        case controlLabel1:
        case controlLabel2:
            // The control's own labels: the row is shown only for a control that is no link.
            if (auto* control = getSelectedControl())
            {
                (propertyId == controlLabel1 ? control->label1 : control->label2) = text;
                return true;
            }
            break;

        case stateLabel:
            if (auto* state = getSelectedState())
            {
                state->label = text;
                return true;
            }
            break;

        case actionComment:
            if (auto* action = getSelectedAction())
            {
                action->comment = text;
                return true;
            }
            break;

        case sysExSequence:
            if (auto* sysEx = getSelectedActionAs<SwamSysEx>())
            {
                // setSequence alone decides whether the text is kept; write() does no checking of
                // its own.
                const bool accepted = sysEx->holder.setSequence (text);

                // The row shows what the action kept: the new text, or the old one.
                refresh();

                // The warning comes after refresh(), so the row already shows the sequence that
                // was kept.
                if (! accepted)
                    CUserQuestions::get().showMessage (CUserQuestions::Icon::warning, sequenceRefusedTitle,
                                                       sequenceRefusedMessage);
                return accepted;
            }
            break;

        case sysExMinValue:
        case sysExMaxValue:
            if (auto* sysEx = getSelectedActionAs<SwamSysExContinuos>())
            {
                // getIntValue reads leading digits and gives 0 for text without any; "12ab" gives
                // 12. The write counts as done whatever the setter makes of the number.
                if (propertyId == sysExMinValue)
                    sysEx->setMinValue (text.getIntValue());
                else
                    sysEx->setMaxValue (text.getIntValue());
                return true;
            }
            break;

        case waitDelay:
            if (auto* wait = getSelectedActionAs<SwaWait>())
            {
                // The delay is cut to 16 bits: 70000 becomes 4464 and -1 becomes 65535.
                wait->setDelay (text.getIntValue() & 0xFFFF);
                return true;
            }
            break;

        default:
            break;
    }

    return false;
}

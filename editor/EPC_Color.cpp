/*
 * Reads and writes the colour of a colour row's object, chosen by property id: the selected patch,
 * control or state, or the engine's navigation colour. getColor() returns 0 when the object is
 * missing. setColor() writes only when the object exists and then reports the edit; the navigation
 * colour is reported through reportNavigationChange() instead of reportChange().
 */
#include "editor/EPC_Color.h"

#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwEngine.h"
#include "engine/SwPatch.h"

EPC_Color::EPC_Color (const juce::String& name, int id, CColorsSetOwner& owner, CColourSet& colourSet)
    : EditorProperty (id),
      CColorPropertyComponent (name, &owner, &colourSet)
{
    publishId (*this);
}

EPC_Color::~EPC_Color() = default;

juce::uint32 EPC_Color::getColor()
{
    switch (propertyId)
    {
        case patchColour:
            if (auto* patch = getSelectedPatch())
                return patch->colour;
            break;

        case controlColour:
            if (auto* control = getSelectedControl())
                return control->getColour();
            break;

        case stateColour:
            if (auto* state = getSelectedState())
                return state->colour;
            break;

        case navigationColour:
            // The navigation set-up is the engine's: this row works without any editor.
            if (auto* engine = SwEngine::getInstance (false))
                return engine->navigationColour;
            break;

        default:
            break;
    }

    return 0;
}

void EPC_Color::setColor (juce::uint32 colour)
{
    switch (propertyId)
    {
        case patchColour:
            if (auto* patch = getSelectedPatch())
            {
                patch->colour = colour;
                reportChange();
            }
            break;

        case controlColour:
            if (auto* control = getSelectedControl())
            {
                control->colour = colour;
                reportChange();
            }
            break;

        case stateColour:
            if (auto* state = getSelectedState())
            {
                state->colour = colour;
                reportChange();
            }
            break;

        case navigationColour:
            if (auto* engine = SwEngine::getInstance (false))
            {
                // The navigation colour is written through the engine's setter, unlike the patch,
                // control and state colours, which are assigned directly.
                engine->setNavigationColour (colour);
                reportNavigationChange();
            }
            break;

        default:
            break;
    }
}

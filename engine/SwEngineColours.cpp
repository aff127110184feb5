/*
 * Keeps the document's three colour sets: patches, controls and states. Each set passed in is told
 * apart by its address, and any other set is ignored. Each change to a set goes through
 * modelRepaintColours with a test on the old colour, so elements that used a removed or replaced
 * colour take a new one. Reset refills a set with its defaults and gives the default colour to
 * every element whose colour the refilled set lacks. Remove-all keeps only the default colour and
 * repaints everything with it.
 */
#include "engine/SwEngine.h"

#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwPatch.h"

#include <functional>

// The three colour sets of the document and the repainting of the elements that use them.

namespace
{
// The defaults that a reset puts into each set, one table per kind.
const juce::uint32 modelDefaultPatchColours[] = { 0xFF00FA9A, 0xFF1E90FF, 0xFF66CDAA, 0xFF778899, 0xFF7B68EE, 0xFF90EE90,
                                                  0xFFE3E3E3, 0xFFEE687B, 0xFFEEE8AA, 0xFFFAFAD2, 0xFFFFA500, 0xFFFFFACD };
const juce::uint32 modelDefaultControlColours[] = { 0xFF00FF00, 0xFFFFA500, 0xFFFFFF00, 0xFFFFFFFF };
const juce::uint32 modelDefaultStateColours[] = { 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF };

enum class ModelColourKind
{
    none,
    patch,
    control,
    state
};

ModelColourKind modelColourKindOf (const SwEngine& engine, const CColourSet* set)
{
    // A set is matched by identity, not by content: a copy of patchColours would count as none.
    if (set == &engine.patchColours)
        return ModelColourKind::patch;
    if (set == &engine.controlColours)
        return ModelColourKind::control;
    if (set == &engine.stateColours)
        return ModelColourKind::state;
    return ModelColourKind::none;
}

/** Gives every document element of the set's kind a new colour where the rule says so.
    Controls are tested on their effective colour and painted in their own field; states
    are those of controls that are not linked. */
void modelRepaintColours (SwEngine& engine, ModelColourKind kind,
                          const std::function<bool (juce::uint32)>& shouldRepaint, juce::uint32 newColour)
{
    // Controls are all tested before any is painted: painting a link's target first would
    // hide from the test the colour the link showed.
    std::vector<SwControlCfg*> controlsToPaint;

    for (auto* patch : engine.patches)
    {
        // For the patch kind only the patch's own colour is tested; the continue skips its
        // controls entirely.
        if (kind == ModelColourKind::patch)
        {
            if (shouldRepaint (patch->colour))
                patch->colour = newColour;
            continue;
        }

        for (auto& entry : patch->controls)
        {
            auto* control = entry.second;
            if (kind == ModelColourKind::control)
            {
                // The test reads getColour(), the colour the control shows, which can differ from
                // the colour field that painting writes.
                if (shouldRepaint (control->getColour()))
                    controlsToPaint.push_back (control);
                continue;
            }

            // A linked control's states are skipped; only the states of unlinked controls are
            // tested and painted.
            if (control->linked)
                continue;

            for (auto* state : control->getOwnStates())
                if (shouldRepaint (state->colour))
                    state->colour = newColour;
        }
    }

    // Painting is deferred until all controls are tested, so no earlier paint can change what a
    // later test reads.
    for (auto* control : controlsToPaint)
        control->colour = newColour;
}

void modelInsertDefaults (CColourSet& set, ModelColourKind kind)
{
    if (kind == ModelColourKind::patch)
        set.insert (std::begin (modelDefaultPatchColours), std::end (modelDefaultPatchColours));
    else if (kind == ModelColourKind::control)
        set.insert (std::begin (modelDefaultControlColours), std::end (modelDefaultControlColours));
    else if (kind == ModelColourKind::state)
        set.insert (std::begin (modelDefaultStateColours), std::end (modelDefaultStateColours));
}
} // namespace

void SwEngine::resetColourSet (CColourSet* set)
{
    const auto kind = modelColourKindOf (*this, set);
    if (kind == ModelColourKind::none)
        return;

    set->clear();
    modelInsertDefaults (*set, kind);
    // Each element whose colour the refilled set lacks takes the default. For example, a patch
    // coloured 0xFF123456 becomes SwPatch::defaultColour.
    modelRepaintColours (*this, kind, [set] (juce::uint32 c) { return set->count (c) == 0; }, getDefaultColour (set));
}

juce::uint32 SwEngine::getDefaultColour (CColourSet* set)
{
    switch (modelColourKindOf (*this, set))
    {
        case ModelColourKind::patch:   return SwPatch::defaultColour;
        case ModelColourKind::control: return SwControlCfg::defaultColour;
        case ModelColourKind::state:   return SwControlState::defaultColour;
        case ModelColourKind::none:    break;
    }
    // A set of no known kind reports opaque white.
    return 0xFFFFFFFF;
}

void SwEngine::addColour (CColourSet* set, juce::uint32 colour)
{
    if (modelColourKindOf (*this, set) != ModelColourKind::none)
        set->insert (colour);
}

void SwEngine::replaceColour (CColourSet* set, juce::uint32 oldColour, juce::uint32 newColour)
{
    const auto kind = modelColourKindOf (*this, set);
    if (kind == ModelColourKind::none)
        return;

    // Only the elements change; the set keeps oldColour unless the caller removes it.
    modelRepaintColours (*this, kind, [oldColour] (juce::uint32 c) { return c == oldColour; }, newColour);
}

void SwEngine::removeColour (CColourSet* set, juce::uint32 colour)
{
    const auto kind = modelColourKindOf (*this, set);
    const auto defaultColour = getDefaultColour (set);
    // The default colour cannot be removed by this call, so the repaint below always has it to
    // fall back to.
    if (kind == ModelColourKind::none || colour == defaultColour)
        return;

    set->erase (colour);
    modelRepaintColours (*this, kind, [colour] (juce::uint32 c) { return c == colour; }, defaultColour);
}

void SwEngine::removeAllColours (CColourSet* set)
{
    const auto kind = modelColourKindOf (*this, set);
    if (kind == ModelColourKind::none)
        return;

    const auto defaultColour = getDefaultColour (set);
    set->clear();
    // The set is left holding the default alone, and the always-true test moves every element of
    // the kind onto it.
    set->insert (defaultColour);
    modelRepaintColours (*this, kind, [] (juce::uint32) { return true; }, defaultColour);
}


#include "engine/SwEngine.h"

#include "engine/SwAction.h"
#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwPatch.h"
#include "engine/SwaMute.h"

#include <functional>

// Reordering patches, controls and states without moving what refers to them: numbers that
// name a patch, a footswitch or a state are rewritten so that they name the same object.

namespace
{
/** The value with a and b exchanged; any other value unchanged. */
template <typename Number>
Number exchanged (Number value, Number a, Number b)
{
    return value == a ? b : (value == b ? a : value);
}

/** Every action of the patch's own states. */
void forEachActionOf (SwPatch& patch, const std::function<void (SwAction&)>& visit)
{
    for (auto& [id, control] : patch.controls)
        for (auto* state : control->getOwnStates())
            for (auto* action : state->actions)
                if (action != nullptr)
                    visit (*action);
}
} // namespace

void SwEngine::exchangePatches (int a, int b)
{
    const int count = (int) patches.size();
    if (a == b || ! juce::isPositiveAndBelow (a, count) || ! juce::isPositiveAndBelow (b, count))
        return;

    swapPatches (a, b);

    const auto first = (juce::uint16) a, second = (juce::uint16) b;

    for (auto& visit : history)
        visit = exchanged (visit, first, second);

    savedPatch = exchanged (savedPatch, first, second);
}

void SwEngine::exchangeControls (SwPatch* patch, int from, int to)
{
    if (patch == nullptr || from == to || patch->getControl (from) == nullptr)
        return;

    const auto* moved = patch->getControl (from);
    patch->moveControl (from, to);
    if (patch->getControl (to) != moved)
        return; // refused: two kinds, or an id of no control

    if (SwPatch::isFootswitchId (from))
    {
        // A condition names a footswitch of its own patch.
        forEachActionOf (*patch, [from, to] (SwAction& action) {
            const int onFrom = action.getFootswitchCondition (from);
            action.setFootswitchCondition (from, action.getFootswitchCondition (to));
            action.setFootswitchCondition (to, onFrom);
        });
        return;
    }

    // A mute names the pedal of any patch by its id.
    for (auto* holder : patches)
        forEachActionOf (*holder, [patch, from, to] (SwAction& action) {
            followPedalExchange (action, patch, from, to);
        });
}

void SwEngine::exchangeStates (SwControlCfg* control, int a, int b)
{
    if (control == nullptr || a == b)
        return;

    const int count = (int) control->getOwnStates().size();
    if (! juce::isPositiveAndBelow (a, count) || ! juce::isPositiveAndBelow (b, count))
        return;

    control->swapStates (a, b);
    control->initState = (juce::uint8) exchanged ((int) control->initState, a, b);
    control->currentState = (juce::uint8) exchanged ((int) control->currentState, a, b);

    // A condition names a state of the control its footswitch stands for, in the condition's
    // own patch: the control itself or any link to it.
    for (auto* patch : patches)
    {
        for (auto& [id, footswitch] : patch->controls)
        {
            if (! SwPatch::isFootswitchId (id) || footswitch->getEffectiveControl() != control)
                continue;

            const int onId = id;
            forEachActionOf (*patch, [onId, a, b] (SwAction& action) {
                const int condition = action.getFootswitchCondition (onId);
                if (condition >= 0)
                    action.setFootswitchCondition (onId, exchanged (condition, a, b));
            });
        }
    }
}

void SwEngine::followPedalExchange (SwAction& action, const SwPatch* patch, int a, int b)
{
    if (auto* mute = dynamic_cast<SwaMute*> (&action); mute != nullptr && mute->patch == patch)
        mute->pedal = exchanged (mute->pedal, a, b);
}

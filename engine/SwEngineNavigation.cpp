#include "engine/SwEngine.h"

#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwEngineView.h"
#include "engine/SwFcb1010.h"
#include "engine/SwPatch.h"
#include "engine/SwaGoTo.h"
#include "framework/CUserQuestions.h"

#include <algorithm>

// Patch selection, history and navigation.

const char* const SwEngine::rearrangementTitle = "Rearrangement of the foot switches";
const char* const SwEngine::rearrangementMessage =
    "When possible, conflicting foot switches will be automatically rearranged.";

// Labels of navigation functions 1..6, as shown on their buttons.
static const char* const coreNavigationLabels[] = { "*", "^", "<", ">", "-", "+" };

void SwEngine::goToPatch (int index, bool addToHistoryFlag)
{
    const auto patchIndex = (juce::uint16) index;

    // In all-banks mode the pedalboard's bank keys reach patches 0..9 only; the editor may
    // still show any patch.
    if (mode != editingMode && patchIndex >= SwFcb1010::numBanks && referenceBank == allBanks)
        return;

    addToHistory = addToHistoryFlag;

    // With a window, the patch list's selection makes the patch current, so that the list and
    // the engine stay in step; without one the patch is selected here.
    if (! SwEngineView::get().selectPatchRow (patchIndex))
        selectPatch (patchIndex);

    addToHistory = true;

    // A number beyond the list selects nothing. Without a current patch (a document without
    // patches, or whose current patch is past its end) the window shows the empty pedalboard,
    // not what the patch before showed.
    if (getCurrentPatch() == nullptr)
    {
        auto& view = SwEngineView::get();
        view.updateAllButtons();
        view.updateAllPedals();
        view.repaintContent();
    }
}

void SwEngine::selectPatch (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) patches.size()))
        return;

    const auto patchIndex = (juce::uint16) index;

    if (addToHistory && patchIndex != currentPatch)
    {
        int position = std::min ((int) historyPosition, (int) history.size() - 1);

        if (position < 0 || history[(size_t) position] != patchIndex)
        {
            history.resize ((size_t) (position + 1));
            history.push_back (patchIndex);
            ++position;

            // A long evening must not outgrow the 16-bit position: the oldest visits go first.
            if ((int) history.size() > maxHistory)
            {
                const int dropped = (int) history.size() - maxHistory;
                history.erase (history.begin(), history.begin() + dropped);
                position -= dropped;
            }
        }

        historyPosition = (juce::int16) position;
    }

    currentPatch = patchIndex;
    updateNavigationTargets();
    refreshAfterSelection (true);
}

void SwEngine::refreshAfterSelection (bool updatePedals)
{
    auto& view = SwEngineView::get();
    view.showPatchRow (currentPatch);
    view.updateAllButtons();
    if (updatePedals)
        view.updateAllPedals();
    view.repaintContent();
}

void SwEngine::updateNavigationTargets()
{
    auto* patch = getPatch (currentPatch);

    goUpTarget = noPatch;
    previousTarget = noPatch;
    nextTarget = noPatch;

    const int size = (int) history.size();
    backTarget = (juce::int16) (size > 0 && historyPosition > 0 ? historyPosition - 1 : -1);
    forwardTarget = (juce::int16) (size > 0 && historyPosition < size - 1 ? historyPosition + 1 : -1);

    if (patch == nullptr)
        return;

    navigationPatch.colour = patch->colour;

    std::vector<juce::uint16> candidates;
    if (findGoUpCandidates (currentPatch, patch->level, candidates))
    {
        // The oldest visit among the candidates wins: the way the musician came down.
        const auto visited = std::find_if (history.begin(), history.end(), [&] (juce::uint16 entry)
        {
            return std::find (candidates.begin(), candidates.end(), entry) != candidates.end();
        });
        goUpTarget = visited != history.end() ? *visited : candidates.front();
    }

    if (currentPatch > 0)
        previousTarget = (juce::uint16) (currentPatch - 1);
    if ((int) currentPatch < (int) patches.size() - 1)
        nextTarget = (juce::uint16) (currentPatch + 1);
}

void SwEngine::browsePatch (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) patches.size()))
        return;

    currentPatch = (juce::uint16) index;
    updateNavigationTargets();
    refreshAfterSelection (false);
}

int SwEngine::getNavigationTarget (int function) const
{
    const auto historyEntry = [this] (int position)
    {
        return juce::isPositiveAndBelow (position, (int) history.size()) ? (int) (juce::int16) history[(size_t) position] : -1;
    };

    switch (function)
    {
        case goUpFunction:       return (juce::int16) goUpTarget;
        case backFunction:       return historyEntry (backTarget);
        case forwardFunction:    return historyEntry (forwardTarget);
        case previousFunction:   return (juce::int16) previousTarget;
        case nextFunction:       return (juce::int16) nextTarget;
        default:                 return -1;
    }
}

void SwEngine::enterNavigationMode()
{
    mode = navigationMode;
    savedPatch = currentPatch;

    auto& view = SwEngineView::get();
    view.refreshPatchList();
    view.updateAllButtons();
    view.updateAllPedals();
}

void SwEngine::handleNavigationFootswitch (int id, juce::uint8 value)
{
    if (value == 0)
        return;

    const int function = getNavigationFunction (id);

    switch (function)
    {
        case activationFunction:
        {
            const auto browsed = currentPatch;
            currentPatch = savedPatch;
            savedPatch = noPatch;
            mode = normalMode;
            goToPatch (browsed, true);

            // When nothing could be selected the window still shows the navigation patch.
            if (currentPatch != browsed)
                refreshAfterSelection (true);
            break;
        }

        case goUpFunction:
            if (goUpTarget != noPatch)
                browsePatch (goUpTarget);
            break;

        case previousFunction:
            if (previousTarget != noPatch)
                browsePatch (previousTarget);
            break;

        case nextFunction:
            if (nextTarget != noPatch)
                browsePatch (nextTarget);
            break;

        case backFunction:
        case forwardFunction:
        {
            const int position = function == backFunction ? backTarget : forwardTarget;
            if (juce::isPositiveAndBelow (position, (int) history.size()))
            {
                historyPosition = (juce::int16) position;
                browsePatch (history[(size_t) position]);
            }
            break;
        }

        default:
            break;
    }
}

void SwEngine::setNavigationFunction (int function, int footswitch, bool rearrange)
{
    if (const auto existing = navigationFunctions.find (function); existing != navigationFunctions.end())
    {
        if (auto* control = navigationPatch.getControl (existing->second))
            navigationPatch.removeControl (control);
        navigationFunctions.erase (existing);
    }

    // A footswitch carries one function at most; "no footswitch" is not a footswitch, so
    // other functions without one keep their entries.
    if (footswitch != noFootswitch)
    {
        for (auto it = navigationFunctions.begin(); it != navigationFunctions.end();)
        {
            if (it->second == footswitch)
            {
                if (auto* control = navigationPatch.getControl (footswitch))
                    navigationPatch.removeControl (control);
                it = navigationFunctions.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }

    if (function != 0 && footswitch != noFootswitch)
    {
        auto* control = new SwControlCfg();
        control->colour = navigationColour;
        if (function >= activationFunction && function <= nextFunction)
            control->label1 = getNavigationLabel (function);

        if (function == activationFunction && rearrange)
        {
            CUserQuestions::get().showMessage (CUserQuestions::Icon::info, rearrangementTitle, rearrangementMessage);

            if (SwPatch::isFootswitchId (footswitch))
                for (auto* patch : patches)
                    patch->moveControlToFreeFootswitch (footswitch);
        }

        if (! navigationPatch.addControl (footswitch, control))
            delete control;
    }

    navigationFunctions[function] = footswitch;
}

void SwEngine::clearNavigationFunctions()
{
    for (const auto& [function, footswitch] : navigationFunctions)
        if (auto* control = navigationPatch.getControl (footswitch))
            navigationPatch.removeControl (control);

    navigationFunctions.clear();
}

int SwEngine::getNavigationControl (int function) const
{
    const auto found = navigationFunctions.find (function);
    return found != navigationFunctions.end() ? found->second : noFootswitch;
}

juce::String SwEngine::getNavigationLabel (int function)
{
    if (function < activationFunction || function > nextFunction)
        return {};
    return coreNavigationLabels[function - activationFunction];
}

int SwEngine::getNavigationFunction (int footswitch) const
{
    if (footswitch == noFootswitch)
        return 0;

    for (const auto& [function, id] : navigationFunctions)
        if (id == footswitch)
            return function;
    return 0;
}

bool SwEngine::hasActivationFootswitch() const
{
    return referenceBank != allBanks && getNavigationControl (activationFunction) != noFootswitch;
}

void SwEngine::setNavigationColour (juce::uint32 colour)
{
    navigationColour = colour;

    for (const auto& [function, footswitch] : navigationFunctions)
        if (auto* control = navigationPatch.getControl (footswitch))
            control->colour = colour;
}

bool SwEngine::collectLinkCandidates (int id, std::map<juce::uint16, std::vector<int>>& candidates, const SwPatch* excluded)
{
    candidates.clear();
    const bool footswitch = SwPatch::isFootswitchId (id);

    for (size_t index = 0; index < patches.size(); ++index)
    {
        const auto* patch = patches[index];
        if (patch == excluded)
            continue;

        std::vector<int> ids;
        for (const auto& [controlId, control] : patch->controls)
        {
            const bool sameKind = footswitch ? SwPatch::isFootswitchId (controlId) : SwPatch::isPedalId (controlId);
            if (sameKind && control != nullptr && ! control->linked)
                ids.push_back (controlId);
        }

        if (! ids.empty())
            candidates[(juce::uint16) index] = std::move (ids);
    }

    return ! candidates.empty();
}

bool SwEngine::collectPedalControls (std::map<juce::uint16, std::vector<int>>& pedals)
{
    pedals.clear();

    for (size_t index = 0; index < patches.size(); ++index)
    {
        std::vector<int> ids;
        for (int id = SwPatch::firstPedalId; id <= SwPatch::lastPedalId; ++id)
            if (patches[index]->getControl (id) != nullptr)
                ids.push_back (id);

        if (! ids.empty())
            pedals[(juce::uint16) index] = std::move (ids);
    }

    return ! pedals.empty();
}

namespace
{
/** Every go-to of the document's patches, on the states of controls that are not linked, in
    patch order: visit (patch number, patch, the go-to's patch number). */
template <typename Visit>
void forEachGoTo (const std::vector<SwPatch*>& patches, Visit&& visit)
{
    for (size_t index = 0; index < patches.size(); ++index)
    {
        const auto* patch = patches[index];

        for (const auto& [id, control] : patch->controls)
        {
            if (control == nullptr || control->linked)
                continue;

            for (const auto* state : control->getOwnStates())
                for (auto* action : state->actions)
                    if (const auto* goTo = dynamic_cast<const SwaGoTo*> (action))
                        visit ((juce::uint16) index, *patch, goTo->getPatchNumber());
        }
    }
}

/** The go-up search's walk over the go-tos aimed at a patch, in patch order: the patches
    below the level whose level is the highest found, once per go-to. */
class GoUpWalk
{
public:
    GoUpWalk (int levelBelow, std::vector<juce::uint16>& out) : limit (levelBelow), candidates (out) {}

    void add (juce::uint16 patch, int level)
    {
        if (level >= limit)
            return;

        if (level > highest)
        {
            candidates.clear();
            highest = level;
        }
        if (level == highest)
            candidates.push_back (patch);
    }

private:
    const int limit;
    int highest = 0;
    std::vector<juce::uint16>& candidates;
};
} // namespace

void SwEngine::invalidateGoUpIndex()
{
    goUpIndex.clear();
    goUpIndexBuilt = false;
}

void SwEngine::buildGoUpIndex()
{
    invalidateGoUpIndex();

    // Numbers of the patches the go-tos hold, from a table rather than a search each.
    const PatchNumbering numbering (*this);
    forEachGoTo (patches, [this] (juce::uint16 index, const SwPatch& patch, juce::uint16 target)
    {
        goUpIndex[target].push_back ({ index, patch.level });
    });

    goUpIndexBuilt = true;
}

bool SwEngine::findGoUpCandidates (int patchIndex, int patchLevel, std::vector<juce::uint16>& candidates)
{
    candidates.clear();
    if (patchIndex < 0 || patchIndex > 0xFFFF)
        return false;

    GoUpWalk walk (patchLevel, candidates);

    // In the editor the document may change between any two searches, ahead of the edit's
    // report: it is read afresh every time, and the index made again after the editor.
    if (mode == editingMode)
    {
        invalidateGoUpIndex();
        forEachGoTo (patches, [&] (juce::uint16 index, const SwPatch& patch, juce::uint16 target)
        {
            if ((int) target == patchIndex)
                walk.add (index, patch.level);
        });
        return ! candidates.empty();
    }

    if (! goUpIndexBuilt)
        buildGoUpIndex();

    if (const auto found = goUpIndex.find ((juce::uint16) patchIndex); found != goUpIndex.end())
        for (const auto& source : found->second)
            walk.add (source.patch, source.level);

    return ! candidates.empty();
}

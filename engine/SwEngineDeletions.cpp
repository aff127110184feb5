/*
 * Provides the patch-number and text helpers of the reports, the three deletions with their
 * dependency reports, and the searches for an element's owner. Each deletion first collects the
 * links and actions that would lose their object, from the document here and from the clipboards
 * through the view. It then asks the user, showing the report, and removes those dependents before
 * the object itself. The collect functions walk patch, then control, then state, then action, and
 * each hit goes through addLinkDependency or addActionDependency, which write the report line.
 * indexOfPatch and the find functions search outward from the last hit, unless a PatchNumbering is
 * alive, whose table then answers indexOfPatch.
 */
#include "engine/SwEngine.h"

#include "engine/SwAction.h"
#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwEngineView.h"
#include "engine/SwPatch.h"
#include "engine/SwTarget.h"
#include "framework/CUserQuestions.h"

#include <algorithm>

// Searches, deletions and their dependency reports.

static const char* const swDocDeletingPatchesTitle = "Deleting Patches...";
static const char* const swDocDeletePatchQuestion = "Do you really want to delete this patch?";
static const char* const swDocDeletingControlsTitle = "Deleting Controls...";
static const char* const swDocDeleteControlQuestion = "Do you really want to delete this control?";
static const char* const swDocDeleteAllControlsQuestion = "Do you really want to delete all controls?";
static const char* const swDocDependentsFollow = "\nThe following elements will be deleted too:";
static const char* const swDocDeletingTargetTitle = "Deleting target...";
static const char* const swDocTargetUsedBy = "This target is used by ";
static const char* const swDocTargetUsersGoToo = " actions.\nIf you delete this target they will be deleted as well.\nDo you confirm the deletion?";
static const char* const swDocFootswitchText = "footswitch ";
static const char* const swDocPedalText = "expression pedal ";
static const char* const swDocReportEnd = "\n\n";
static const char* const swDocReportOfPatch = " of patch #";
static const char* const swDocReportAction = "action \"";
static const char* const swDocReportOfState = " of state ";
static const char* const swDocReportInPatchesClipboard = " in the patches clipboard";
static const char* const swDocReportInControlsClipboard = " in the controls clipboard";
static const char* const swDocReportInStatesClipboard = " in the states clipboard";
static const char* const swDocReportControlsClipboard = "the controls clipboard";
static const char* const swDocReportActionsClipboard = "the actions clipboard";

//==============================================================================
juce::String SwEngine::getControlText (int id)
{
    // Footswitch ids print as they are; a pedal prints as its id minus 10, so id 11 reads
    // "expression pedal 1".
    if (SwPatch::isPedalId (id))
        return swDocPedalText + juce::String (id - 10);

    return swDocFootswitchText + juce::String (id);
}

juce::String SwEngine::getStateText (int stateIndex)
{
    // State indexes are 0-based and print 1-based: index 1 gives "#2".
    return "#" + juce::String (stateIndex + 1);
}

juce::String SwEngine::getPatchText (int patchIndex) const
{
    const auto* patch = getPatch (patchIndex);
    // An index with no patch still gives the number and a dot, with an empty name.
    return juce::String (patchIndex) + ". " + (patch != nullptr ? patch->name : juce::String());
}


//==============================================================================
static juce::String swDocReportText (const SwEngine::LinkReport& links, const SwEngine::ActionReport& actions)
{
    juce::String text;

    // Link lines come before action lines; each line already ends with its own blank line.
    for (auto& record : links)
        text << record.line;

    for (auto& record : actions)
        text << record.line;

    return text;
}

static bool swDocConfirm (const juce::String& title, const juce::String& question, const juce::String& report)
{
    // With nothing dependent, a plain OK/Cancel question; otherwise the question is shown with the
    // list of what goes too.
    if (report.isEmpty())
        return CUserQuestions::get().askOkCancel (CUserQuestions::Icon::question, title, question);

    return CUserQuestions::get().confirmWithDependents (title, question + swDocDependentsFollow, report);
}

bool SwEngine::deletePatch (SwPatch* patch)
{
    // The last remaining patch is never deleted, and the user is not asked.
    if (patches.size() < 2)
        return false;

    const int number = indexOfPatch (patch);

    // A patch that is not in the list gives -1 and is refused.
    if (number < 0)
        return false;

    auto& view = SwEngineView::get();

    LinkReport links;
    // Links are collected by number while the number still names this patch; after the erase
    // below, getPatch of it would resolve to the next patch.
    collectDocumentLinksToPatch (number, links);
    view.collectClipboardLinksToPatch (number, links);

    ActionReport actions;
    collectDocumentActionsOnPatch (patch, actions);
    view.collectClipboardActionsOnPatch (patch, actions);

    if (! swDocConfirm (swDocDeletingPatchesTitle, swDocDeletePatchQuestion, swDocReportText (links, actions)))
        return false;

    // The dependents are removed while the patch still exists, then the clipboards are handled by
    // the view with the same records.
    applyLinkDependencies (links);
    applyActionDependencies (actions);
    view.applyClipboardDependencies (links, actions);

    patches.erase (patches.begin() + number);
    invalidateGoUpIndex();
    // The view is told with the pointer and the old number before the patch is freed, so it can
    // still compare the pointer.
    view.patchRemoved (patch, number);
    delete patch;
    view.refreshPatchList();

    if (currentPatch == number)
    {
        // The current patch was the deleted one, so patch 0 becomes current; at least one patch
        // remains because there were two or more.
        goToPatch (0, false);
    }
    else if (currentPatch != noPatch && number < (int) currentPatch && currentPatch <= patches.size())
    {
        // The patch that was current moved up by one: it stays current under its new number.
        currentPatch = (juce::uint16) (currentPatch - 1);
        goToPatch (currentPatch, false);
        updateNavigationTargets();
    }
    else if (getPatch (currentPatch) != nullptr)
    {
        updateNavigationTargets();
    }

    return true;
}

bool SwEngine::deleteControls (SwControlCfg* control)
{
    // Deletion works on the current patch only; a given control must belong to it, and a null
    // control means all of its controls.
    auto* patch = getPatch (currentPatch);

    if (patch == nullptr || (control != nullptr && patch->getControlId (control) < 0))
        return false;

    auto& view = SwEngineView::get();
    const int number = currentPatch;

    auto isDeleted = [control] (SwControlCfg* c) { return control == nullptr || c == control; };

    LinkReport links;

    for (auto& [id, c] : patch->controls)
    {
        if (! isDeleted (c))
            continue;

        // Links are found by the patch's number and the control's id, so each deleted control is
        // looked up in every patch.
        collectDocumentLinksToControl (number, id, links);
        view.collectClipboardLinksToControl (number, id, links);
    }

    // A control that a file linked to itself would be deleted twice: it goes with the deletion anyway.
    if (control != nullptr)
        links.remove_if ([control] (const SwLinkDependency& record) { return record.control == control; });

    ActionReport actions;

    for (auto& [id, c] : patch->controls)
    {
        if (! isDeleted (c))
            continue;

        // Actions held by the control's own patch are not collected, since
        // collectDocumentActionsOnControl skips the owner.
        collectDocumentActionsOnControl (patch, c, actions);
        view.collectClipboardActionsOnControl (patch, c, actions);
    }

    const auto* question = control != nullptr ? swDocDeleteControlQuestion : swDocDeleteAllControlsQuestion;

    if (! swDocConfirm (swDocDeletingControlsTitle, question, swDocReportText (links, actions)))
        return false;

    applyLinkDependencies (links);
    applyActionDependencies (actions);
    view.applyClipboardDependencies (links, actions);

    // The controls go only after their dependents are removed, so no record points at a freed
    // control while being applied.
    if (control != nullptr)
        patch->removeControl (control);
    else
        patch->removeAllControls();

    return true;
}

bool SwEngine::deleteTarget (juce::uint16 index)
{
    // An index past the end refuses the deletion without asking.
    if (index >= targets.size())
        return false;

    // The count must match what will be deleted, so the users are surveyed now.
    updateTargetUsage();

    auto* target = targets[index];
    // The count shown to the user is the number of actions that deleteUserActions will remove.
    const auto count = (int) target->users.size();

    // A target with no users is deleted without a question.
    if (count != 0
        && ! CUserQuestions::get().askOkCancel (CUserQuestions::Icon::question, swDocDeletingTargetTitle,
                                                swDocTargetUsedBy + juce::String (count) + swDocTargetUsersGoToo))
        return false;

    // The user actions are removed while the target still exists; the target is erased from the
    // list and freed only after.
    target->deleteUserActions();
    targets.erase (targets.begin() + index);
    delete target;
    return true;
}

//==============================================================================
void SwEngine::collectDocumentLinksToPatch (int patchNumber, LinkReport& report)
{
    for (auto* patch : patches)
        collectPatchLinksToPatch (SwLinkDependency::document, patch, patchNumber, report);
}

void SwEngine::collectDocumentActionsOnPatch (SwPatch* patch, ActionReport& report)
{
    // The deleted patch's actions on itself are not reported: they are deleted with it.
    for (auto* holder : patches)
        if (holder != patch)
            collectPatchActionsOnPatch (SwActionDependency::document, holder, patch, report);
}

void SwEngine::collectDocumentLinksToControl (int patchNumber, int controlId, LinkReport& report)
{
    for (auto* patch : patches)
        collectPatchLinksToControl (SwLinkDependency::document, patch, patchNumber, controlId, report);
}

void SwEngine::collectDocumentActionsOnControl (SwPatch* owner, SwControlCfg* control, ActionReport& report)
{
    for (auto* holder : patches)
        if (holder != owner)
            collectPatchActionsOnControl (SwActionDependency::document, holder, control, report);
}

void SwEngine::collectPatchLinksToPatch (int where, SwPatch* patch, int patchNumber, LinkReport& report)
{
    if (patch == nullptr)
        return;

    for (auto& [id, control] : patch->controls)
        collectControlLinkToPatch (where, patch, id, control, patchNumber, report);
}

void SwEngine::collectControlLinkToPatch (int where, SwPatch* patch, int id, SwControlCfg* control, int patchNumber, LinkReport& report)
{
    // Links are compared by the resolved patch: the number is looked up once, not searched per control.
    auto* target = getPatch (patchNumber);

    // The link is compared with the patch that the number resolves to; a number with no patch
    // reports nothing.
    if (control != nullptr && control->linked && target != nullptr && control->linkPatch == target)
        addLinkDependency (where, patch, id, control, report);
}

void SwEngine::collectPatchLinksToControl (int where, SwPatch* patch, int patchNumber, int controlId, LinkReport& report)
{
    if (patch == nullptr)
        return;

    for (auto& [id, control] : patch->controls)
        collectControlLinkToControl (where, patch, id, control, patchNumber, controlId, report);
}

void SwEngine::collectControlLinkToControl (int where, SwPatch* patch, int id, SwControlCfg* control, int patchNumber, int controlId, LinkReport& report)
{
    auto* targetPatch = getPatch (patchNumber);
    auto* target = targetPatch != nullptr ? targetPatch->getControl (controlId) : nullptr;

    // Both the linked patch and the linked control must match, so a link to another control of the
    // same patch is not reported.
    if (control != nullptr && control->linked && target != nullptr
        && control->linkPatch == targetPatch && control->linkControl == target)
        addLinkDependency (where, patch, id, control, report);
}

void SwEngine::collectPatchActionsOnPatch (int where, SwPatch* holder, SwPatch* target, ActionReport& report)
{
    if (holder == nullptr)
        return;

    for (auto& [id, control] : holder->controls)
        collectControlActionsOnPatch (where, holder, id, control, target, report);
}

void SwEngine::collectControlActionsOnPatch (int where, SwPatch* holder, int id, SwControlCfg* control, SwPatch* target, ActionReport& report)
{
    // Linked controls are skipped; only an unlinked control's own states are searched for actions.
    if (control == nullptr || control->linked)
        return;

    for (auto* state : control->getOwnStates())
        collectStateActionsOnPatch (where, holder, id, control, state, target, report);
}

void SwEngine::collectStateActionsOnPatch (int where, SwPatch* holder, int id, SwControlCfg* control, SwControlState* state, SwPatch* target, ActionReport& report)
{
    if (state == nullptr)
        return;

    for (auto* action : state->actions)
        collectActionOnPatch (where, holder, id, control, state, action, target, report);
}

void SwEngine::collectActionOnPatch (int where, SwPatch* holder, int id, SwControlCfg* control, SwControlState* state, SwAction* action, SwPatch* target, ActionReport& report)
{
    // Whether an action aims at the patch is decided by SwAction::refersToPatch.
    if (action != nullptr && action->refersToPatch (target))
        addActionDependency (where, holder, id, control, state, action, report);
}

void SwEngine::collectPatchActionsOnControl (int where, SwPatch* holder, SwControlCfg* target, ActionReport& report)
{
    if (holder == nullptr)
        return;

    for (auto& [id, control] : holder->controls)
        collectControlActionsOnControl (where, holder, id, control, target, report);
}

void SwEngine::collectControlActionsOnControl (int where, SwPatch* holder, int id, SwControlCfg* control, SwControlCfg* target, ActionReport& report)
{
    if (control == nullptr || control->linked)
        return;

    for (auto* state : control->getOwnStates())
        collectStateActionsOnControl (where, holder, id, control, state, target, report);
}

void SwEngine::collectStateActionsOnControl (int where, SwPatch* holder, int id, SwControlCfg* control, SwControlState* state, SwControlCfg* target, ActionReport& report)
{
    if (state == nullptr)
        return;

    for (auto* action : state->actions)
        collectActionOnControl (where, holder, id, control, state, action, target, report);
}

void SwEngine::collectActionOnControl (int where, SwPatch* holder, int id, SwControlCfg* control, SwControlState* state, SwAction* action, SwControlCfg* target, ActionReport& report)
{
    if (action != nullptr && action->refersToControl (target))
        addActionDependency (where, holder, id, control, state, action, report);
}

void SwEngine::addLinkDependency (int where, SwPatch* patch, int id, SwControlCfg* control, LinkReport& report)
{
    SwLinkDependency record;
    record.control = control;
    record.where = where;
    // A controls-clipboard record keeps no patch; applyLinkDependencies skips these records and
    // leaves them to the view.
    record.patch = where == SwLinkDependency::controlsClipboard ? nullptr : patch;

    switch (where)
    {
        case SwLinkDependency::document:
            // For example: footswitch 3 of patch #4 ("Name"), followed by a blank line.
            record.line = getControlText (id) + swDocReportOfPatch + juce::String (indexOfPatch (patch))
                          + " (\"" + patch->name + "\")" + swDocReportEnd;
            break;
        case SwLinkDependency::patchesClipboard:
            record.line = getControlText (id) + swDocReportInPatchesClipboard + swDocReportEnd;
            break;
        default:
            record.line = juce::String (swDocReportControlsClipboard) + swDocReportEnd;
            break;
    }

    report.push_back (record);
}

void SwEngine::addActionDependency (int where, SwPatch* patch, int id, SwControlCfg* control, SwControlState* state, SwAction* action, ActionReport& report)
{
    SwActionDependency record;
    record.action = action;
    record.where = where;
    // Each owner is kept only for places up to a given one in SwActionDependency's order of
    // places, so narrower clipboards keep fewer owners.
    record.patch = where <= SwActionDependency::patchesClipboard ? patch : nullptr;
    record.control = where <= SwActionDependency::controlsClipboard ? control : nullptr;
    record.state = where <= SwActionDependency::statesClipboard ? state : nullptr;

    const juce::String type = swDocReportAction + action->typeName + "\"";
    // Without a control or a state, the state part of the line is empty.
    const juce::String stateText = control != nullptr && state != nullptr
                                       ? getStateText (control->indexOfState (state))
                                       : juce::String();

    switch (where)
    {
        case SwActionDependency::document:
            record.line = type + swDocReportOfState + stateText + " of " + getControlText (id) + swDocReportOfPatch
                          + juce::String (indexOfPatch (patch)) + " (\"" + patch->name + "\")" + swDocReportEnd;
            break;
        case SwActionDependency::patchesClipboard:
            record.line = type + swDocReportOfState + stateText + " of " + getControlText (id)
                          + swDocReportInPatchesClipboard + swDocReportEnd;
            break;
        case SwActionDependency::controlsClipboard:
            record.line = type + swDocReportOfState + stateText + swDocReportInControlsClipboard + swDocReportEnd;
            break;
        case SwActionDependency::statesClipboard:
            record.line = type + swDocReportInStatesClipboard + swDocReportEnd;
            break;
        default:
            record.line = juce::String (swDocReportActionsClipboard) + swDocReportEnd;
            break;
    }

    report.push_back (record);
}

// Emptying a clipboard is the editor's own business: its hooks produce the clipboard
// records, and it clears the clipboards that these records leave empty or name whole.
void SwEngine::applyLinkDependencies (LinkReport& report)
{
    // The index is invalidated even for an empty report.
    invalidateGoUpIndex();

    for (auto& record : report)
    {
        if (record.where == SwLinkDependency::controlsClipboard)
            continue;

        // A document or patches-clipboard record removes the linking control from the patch it
        // sits in.
        if (record.patch != nullptr)
            record.patch->removeControl (record.control);
    }
}

void SwEngine::applyActionDependencies (ActionReport& report)
{
    invalidateGoUpIndex();

    for (auto& record : report)
    {
        // Actions-clipboard records and records without a state are left to the view.
        if (record.where == SwActionDependency::actionsClipboard || record.state == nullptr)
            continue;

        record.state->removeAction (record.action);

        const bool inClipboardControl = record.where == SwActionDependency::patchesClipboard
                                        || record.where == SwActionDependency::controlsClipboard;

        // In a control of a clipboard, a state that has lost its last action is removed as well.
        if (inClipboardControl && record.control != nullptr && record.state->actions.empty())
            record.control->removeState (record.state);
    }
}

// Searches start at the patch where the previous one succeeded and widen from there in both
// directions: a state's actions, a patch's controls and the patches a patch refers to lie
// together, so loading, saving or playing a large document does not scan it from its start
// for every action. The hint is an index, checked against the list each time, so it can never
// point at a deleted patch.
template <typename Test>
static size_t swModelFindPatchIndex (const std::vector<SwPatch*>& patches, size_t& hint, Test&& test)
{
    const auto count = patches.size();
    // A hint past the end, after deletions, restarts the search at 0.
    const auto start = hint < count ? hint : 0;

    // Example: with 5 patches and start 3, the order is 3, 4, 2, 1, 0; at distance 4 neither side
    // is in range, so the loop stops. On failure it returns the count and leaves the hint
    // unchanged.
    for (size_t distance = 0; distance < count; ++distance)
    {
        const bool above = start + distance < count;
        const bool below = distance != 0 && distance <= start;

        if (! above && ! below)
            break;

        if (above && test (patches[start + distance]))
            return hint = start + distance;

        if (below && test (patches[start - distance]))
            return hint = start - distance;
    }

    return count;
}

// The table that was in place before is kept, so a nested numbering restores the outer one when it
// ends.
SwEngine::PatchNumbering::PatchNumbering (const SwEngine& owner) : engine (owner), previous (owner.patchNumbers)
{
    numbers.reserve (engine.patches.size());

    // Only indexes up to maxPatches enter the table, so they fit an int16; a patch beyond that is
    // not found and gives -1.
    for (size_t i = 0; i < engine.patches.size() && i <= (size_t) maxPatches; ++i)
        numbers.emplace (engine.patches[i], (juce::int16) i);

    engine.patchNumbers = &numbers;
}

SwEngine::PatchNumbering::~PatchNumbering()
{
    engine.patchNumbers = previous;
}

juce::int16 SwEngine::indexOfPatch (const SwPatch* patch) const
{
    if (patch == nullptr)
        return -1;

    // While a numbering lives, the table answers and the search hint is neither read nor moved.
    if (patchNumbers != nullptr)
    {
        const auto it = patchNumbers->find (patch);
        return it != patchNumbers->end() ? it->second : (juce::int16) -1;
    }

    const auto index = swModelFindPatchIndex (patches, searchHint, [patch] (const SwPatch* p) { return p == patch; });
    return index < patches.size() ? (juce::int16) index : (juce::int16) -1;
}

SwPatch* SwEngine::findPatchOfControl (const SwControlCfg* control) const
{
    if (control == nullptr)
        return nullptr;

    const auto index = swModelFindPatchIndex (patches, searchHint, [control] (const SwPatch* patch) {
        // A patch matches when one of its controls is this exact object.
        for (const auto& entry : patch->controls)
            if (entry.second == control)
                return true;
        return false;
    });
    return index < patches.size() ? patches[index] : nullptr;
}

SwControlCfg* SwEngine::findControlOfState (const SwControlState* state) const
{
    if (state == nullptr)
        return nullptr;

    SwControlCfg* found = nullptr;
    // The returned index is not needed; the lambda stores the control it found in found.
    swModelFindPatchIndex (patches, searchHint, [state, &found] (const SwPatch* patch) {
        for (const auto& entry : patch->controls)
        {
            // Only own states are searched, so a linked control never matches through its target's
            // states.
            const auto& own = entry.second->getOwnStates();
            if (std::find (own.begin(), own.end(), state) != own.end())
            {
                found = entry.second;
                return true;
            }
        }
        return false;
    });
    return found;
}

SwControlState* SwEngine::findStateOfAction (const SwAction* action) const
{
    if (action == nullptr)
        return nullptr;

    SwControlState* found = nullptr;
    // The state holding the action is captured in found as the search reaches it.
    swModelFindPatchIndex (patches, searchHint, [action, &found] (const SwPatch* patch) {
        for (const auto& entry : patch->controls)
            for (auto* state : entry.second->getOwnStates())
                if (std::find (state->actions.begin(), state->actions.end(), action) != state->actions.end())
                {
                    found = state;
                    return true;
                }
        return false;
    });
    return found;
}


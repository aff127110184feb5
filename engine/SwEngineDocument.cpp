#include "engine/SwEngine.h"

#include "engine/SwAction.h"
#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwEngineView.h"
#include "engine/SwLoadReport.h"
#include "engine/SwPatch.h"
#include "engine/SwTarget.h"
#include "engine/SwXml.h"

#include <optional>

// The document's content: resetting, the XML of navigation, targets and patches, the check of
// links after a load and the initial states.

int documentVersion = 2;

const char* const SwEngine::navigationTag = "navigation";
const char* const SwEngine::functionTag = "function";
const char* const SwEngine::targetsTag = "targets";
const char* const SwEngine::patchesTag = "patches";
const char* const SwEngine::currentAttribute = "current";
const char* const SwEngine::colourAttribute = "color";
const char* const SwEngine::typeAttribute = "type";
const char* const SwEngine::controlAttribute = "control";

// The texts of the link report.
static const char* const swDocCannotFindTarget = "cannot find its target.";
static const char* const swDocLinkedControlText = "Linked control <";
static const char* const swDocActionText = "Action <";
static const char* const swDocOfStateText = "> of state <";
static const char* const swDocOfControlText = "> of control <";
static const char* const swDocOfPatchText = "> of patch <";


void SwEngine::reset (bool clearHistory, bool clearPatches, bool clearTargets)
{
    if (clearHistory)
    {
        history.clear();
        historyPosition = -1;
    }

    if (clearPatches)
    {
        for (auto* patch : patches)
            delete patch;

        patches.clear();
        currentPatch = noPatch;
        invalidateGoUpIndex();
    }

    if (clearTargets)
    {
        for (auto* target : targets)
            delete target;

        targets.clear();
    }
}

void SwEngine::newDocument()
{
    resetColourSet (&patchColours);
    resetColourSet (&controlColours);
    resetColourSet (&stateColours);

    const auto index = addPatch (new SwPatch());
    goToPatch (index, true);
    updateWantedOutputs();
}

int SwEngine::allowWait (int milliseconds)
{
    if (loadWaitLeftMs < 0)
        return milliseconds;

    const int allowed = juce::jlimit (0, loadWaitLeftMs, milliseconds);
    loadWaitLeftMs -= allowed;
    return allowed;
}

//==============================================================================
juce::XmlElement* SwEngine::createNavigationXml() const
{
    auto* element = new juce::XmlElement (navigationTag);
    element->setAttribute (colourAttribute, SwXml::colourToString (navigationColour));

    // The map is ordered by function number; prepending in reverse keeps each insertion cheap.
    for (auto it = navigationFunctions.rbegin(); it != navigationFunctions.rend(); ++it)
    {
        auto* function = new juce::XmlElement (functionTag);
        function->setAttribute (typeAttribute, it->first);
        function->setAttribute (controlAttribute, it->second);
        element->prependChildElement (function);
    }

    return element;
}

bool SwEngine::readNavigationXml (bool append, const juce::XmlElement& element)
{
    if (append)
        return true;

    clearNavigationFunctions();

    juce::uint32 colour = 0;

    if (! SwXml::readColour (element, colourAttribute, colour))
        return false;

    navigationColour = colour;
    addColour (&controlColours, colour);

    for (auto* child : element.getChildIterator())
    {
        if (! SwXml::hasTag (*child, functionTag))
            continue;

        int function = 0, footswitch = 0;
        SwXml::readInt (*child, typeAttribute, functionField, function);
        SwXml::readInt (*child, controlAttribute, functionControlField, footswitch);
        setNavigationFunction (function, footswitch, false);
    }

    return true;
}

juce::XmlElement* SwEngine::createTargetsXml() const
{
    auto* element = new juce::XmlElement (targetsTag);

    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        element->prependChildElement ((*it)->createXml());

    return element;
}

bool SwEngine::readTargetsXml (bool append, const juce::XmlElement& element)
{
    if (append)
        return true;

    reset (false, false, true);

    for (auto* child : element.getChildIterator())
    {
        if (! SwXml::hasTag (*child, SwTarget::xmlTag))
            continue;

        // The target is owned by the list before it reads, so a failed read leaves nothing
        // behind that its caller does not discard. It needs no name of its own: it reads one
        // at once, or the whole document is discarded.
        auto* target = new SwTarget ({}, {}, 1);
        targets.push_back (target);

        if (! target->readXml (*child))
            return false;
    }

    return true;
}

juce::XmlElement* SwEngine::createPatchesFrameXml() const
{
    auto* element = new juce::XmlElement (patchesTag);
    element->setAttribute (currentAttribute, (int) currentPatch);
    return element;
}

juce::XmlElement* SwEngine::createPatchesXml() const
{
    auto* element = createPatchesFrameXml();
    const PatchNumbering numbering (*this);

    // Written in list order, so that each patch's references are found near it; attached by
    // prepending, since addChildElement walks the whole list each time.
    std::vector<juce::XmlElement*> children;
    children.reserve (patches.size());

    for (auto* patch : patches)
        children.push_back (patch->createXml());

    for (auto it = children.rbegin(); it != children.rend(); ++it)
        element->prependChildElement (*it);

    return element;
}

bool SwEngine::readPatchesXml (bool append, const juce::XmlElement& element)
{
    juce::uint16 patchOffset = 0;

    if (append)
    {
        patchOffset = (juce::uint16) patches.size();
    }
    else
    {
        reset (true, true, documentVersion < 2);

        juce::uint16 current = 0;

        if (! SwXml::readUInt16 (element, currentAttribute, SwXml::wordField, current))
            return false;

        savedPatch = current;
    }

    // The patch list is refreshed once at the end rather than for every patch read.
    auto* report = SwLoadReport::getCurrent();

    for (auto* child : element.getChildIterator())
    {
        if (! SwXml::hasTag (*child, SwPatch::xmlTag))
            continue;

        if (patches.size() >= (size_t) maxPatches)
            return false;

        auto* patch = new SwPatch();
        patches.push_back (patch);
        invalidateGoUpIndex();

        if (report != nullptr)
            report->setPatch ((int) patches.size() - 1);

        if (! patch->readXml (*child, patchOffset))
            return false;
    }

    if (report != nullptr)
        report->setPatch (-1);

    SwEngineView::get().refreshPatchList();
    updateWantedOutputs();
    return true;
}


void SwEngine::checkLinks (juce::uint16 firstPatch)
{
    invalidateGoUpIndex();

    // Links first, without a word: a mute is judged by the control at the end of its pedal's
    // links, which may come after the mute in the document.
    for (size_t p = firstPatch; p < patches.size(); ++p)
        for (auto& [id, control] : patches[p]->controls)
            if (control->linked)
                control->resolveLink();

    // Within a load its report gathers what is found here; on its own, the check shows its own.
    std::optional<SwLoadReport> ownReport;
    if (SwLoadReport::getCurrent() == nullptr)
        ownReport.emplace();

    auto& report = *SwLoadReport::getCurrent();
    report.setPatch (-1); // each message names its patch itself

    for (size_t p = firstPatch; p < patches.size(); ++p)
    {
        auto* patch = patches[p];

        for (auto& [controlId, control] : patch->controls)
        {
            const int id = controlId; // a lambda cannot capture a structured binding before C++20

            if (control->linked)
            {
                if (! control->resolveLink())
                    report.addLazily ([&] {
                        return swDocLinkedControlText + getControlText (id) + swDocOfPatchText
                               + SwLoadReport::getPatchText ((int) p) + "> " + swDocCannotFindTarget;
                    });
                continue;
            }

            const auto& states = control->getOwnStates();

            for (size_t s = 0; s < states.size(); ++s)
                for (auto* action : states[s]->actions)
                    if (! action->resolveLinks())
                        report.addLazily ([&] {
                            return swDocActionText + action->typeName + swDocOfStateText + getStateText ((int) s)
                                   + swDocOfControlText + getControlText (id) + swDocOfPatchText
                                   + SwLoadReport::getPatchText ((int) p) + "> " + swDocCannotFindTarget;
                        });
        }
    }

    if (ownReport)
        ownReport->show();
}

void SwEngine::applyInitialStates (juce::uint16 firstPatch)
{
    mode = initialisingMode;
    loadWaitLeftMs = maxLoadWaitMs;

    for (size_t p = firstPatch; p < patches.size(); ++p)
        for (auto& [id, control] : patches[p]->controls)
            if (SwPatch::isPedalId (id))
                control->applyInitialValue();

    for (size_t p = firstPatch; p < patches.size(); ++p)
        for (auto& [id, control] : patches[p]->controls)
            if (SwPatch::isFootswitchId (id))
                control->applyInitialState();

    mode = normalMode;
    loadWaitLeftMs = -1;

    if (referenceBank == allBanks && savedPatch >= 10)
        savedPatch = 0;

    goToPatch (savedPatch, true);
}


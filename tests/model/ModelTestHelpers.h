#pragma once

#include "engine/SwAction.h"
#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwEngine.h"
#include "engine/SwPatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace modeltest
{
/** Sets the version of the document being read for its lifetime. */
class ScopedDocumentVersion
{
public:
    explicit ScopedDocumentVersion (int version) : saved (documentVersion) { documentVersion = version; }
    ~ScopedDocumentVersion() { documentVersion = saved; }

private:
    int saved;
};

/** An action that records each value it performs, in one shared log. */
class RecordingAction : public SwAction
{
public:
    RecordingAction (std::vector<juce::String>& logToUse, const juce::String& tagToUse)
        : SwAction ("recording"), log (logToUse), tag (tagToUse) {}

    void perform (juce::uint8 value) override { log.push_back (tag + ":" + juce::String ((int) value)); }
    SwAction* clone() const override { return new RecordingAction (*this); }

    std::vector<juce::String>& log;
    juce::String tag;
};

/** A control with the given number of states; state i is labelled "s<i>". */
inline SwControlCfg* makeControl (int numStates)
{
    auto* control = new SwControlCfg();
    for (int i = 0; i < numStates; ++i)
    {
        auto* state = new SwControlState();
        state->label = "s" + juce::String (i);
        control->addState (state);
    }
    return control;
}

/** Appends a patch to the engine's document and returns it. */
inline SwPatch* addPatch (SwEngine& engine, const juce::String& name = "P")
{
    auto* patch = new SwPatch();
    patch->name = name;
    engine.addPatch (patch);
    return patch;
}

inline SwControlCfg* addControl (SwPatch& patch, int id, int numStates)
{
    auto* control = makeControl (numStates);
    EXPECT_TRUE (patch.addControl (id, control));
    return control;
}

/** Gives each state of the control one recording action tagged "<prefix><state index>". */
inline void recordStates (SwControlCfg& control, std::vector<juce::String>& log, const juce::String& prefix = "s")
{
    int index = 0;
    for (auto* state : control.getOwnStates())
        state->actions.push_back (new RecordingAction (log, prefix + juce::String (index++)));
}

inline juce::String joined (const std::vector<juce::String>& log)
{
    juce::StringArray items;
    for (auto& s : log)
        items.add (s);
    return items.joinIntoString (" ");
}

inline std::unique_ptr<juce::XmlElement> parseXml (const juce::String& text)
{
    return juce::parseXML (text);
}

/** Links control "from" to control "to" by pointers, as a resolved link. */
inline void linkTo (SwControlCfg& from, SwPatch* toPatch, SwControlCfg* to)
{
    from.removeAllStates();
    from.linked = true;
    from.linkPatch = toPatch;
    from.linkControl = to;
    SwControlCfg::linksChanged();
}
} // namespace modeltest

/*
 * Keeps a patch's controls in a map from board id to an owned SwControlCfg, so iteration,
 * positions and the XML order all follow ascending id. Copying builds deep copies of the other
 * patch's controls before freeing this patch's own, and the destructor frees every control. The
 * move methods only rearrange map entries and leave the control objects in place. createXml and
 * readXml carry the name, level, colour, comment and one item element per control.
 */
#include "engine/SwPatch.h"

#include "engine/SwControlCfg.h"
#include "engine/SwEngine.h"
#include "engine/SwXml.h"

const char* const SwPatch::xmlTag = "patch";
const char* const SwPatch::itemTag = "item";
const char* const SwPatch::nameAttribute = "name";
const char* const SwPatch::levelAttribute = "level";
const char* const SwPatch::colourAttribute = "color";
const char* const SwPatch::commentAttribute = "comment";
const char* const SwPatch::idAttribute = "id";
const char* const SwPatch::footswitchKindName = "footswitch";
const char* const SwPatch::pedalKindName = "expression pedal";

const juce::Identifier SwPatch::xmlTagId { xmlTag };
const juce::Identifier SwPatch::itemTagId { itemTag };
const juce::Identifier SwPatch::nameAttributeId { nameAttribute };
const juce::Identifier SwPatch::levelAttributeId { levelAttribute };
const juce::Identifier SwPatch::colourAttributeId { colourAttribute };
const juce::Identifier SwPatch::commentAttributeId { commentAttribute };
const juce::Identifier SwPatch::idAttributeId { idAttribute };

SwPatch::SwPatch() = default;

SwPatch::SwPatch (const SwPatch& other)
{
    *this = other;
}

SwPatch& SwPatch::operator= (const SwPatch& other)
{
    if (this == &other)
        return *this;

    // Copy first, so that nothing of other is lost should it share anything with this.
    std::map<int, SwControlCfg*> copies;
    for (const auto& [id, control] : other.controls)
        copies[id] = new SwControlCfg (*control);

    removeAllControls();
    name = other.name;
    level = other.level;
    colour = other.colour;
    comment = other.comment;
    controls = std::move (copies);
    return *this;
}

SwPatch::~SwPatch()
{
    removeAllControls();
}

void SwPatch::removeAllControls()
{
    for (auto& entry : controls)
        delete entry.second;
    controls.clear();
}

bool SwPatch::addControl (int id, SwControlCfg* control)
{
    if (control == nullptr || controls.count (id) != 0)
        return false;

    controls[id] = control;
    return true;
}

void SwPatch::removeControl (SwControlCfg* control)
{
    if (control == nullptr)
        return;

    for (auto it = controls.begin(); it != controls.end(); ++it)
    {
        if (it->second == control)
        {
            controls.erase (it);
            // The entry is erased before the control is deleted, and the loop returns at once, so
            // the iterator is never advanced after the erase.
            delete control;
            return;
        }
    }
}

juce::uint16 SwPatch::countControls (int id) const
{
    int count = 0;
    for (const auto& entry : controls)
    {
        // A footswitch id counts the footswitches, a pedal id counts every control not on a
        // footswitch id, and any other id counts all. For example, with footswitches 1 and 3 and
        // pedal 11, id 2 gives 2, id 12 gives 1 and id 0 gives 3.
        if (isFootswitchId (id))
            count += isFootswitchId (entry.first) ? 1 : 0;
        else if (isPedalId (id))
            count += isFootswitchId (entry.first) ? 0 : 1;
        else
            ++count;
    }
    return (juce::uint16) count;
}

bool SwPatch::isFootswitchId (int id)
{
    return id >= firstFootswitchId && id <= lastFootswitchId;
}

bool SwPatch::isPedalId (int id)
{
    return id >= firstPedalId && id <= lastPedalId;
}

SwControlCfg* SwPatch::getControl (int id) const
{
    const auto it = controls.find (id);
    return it != controls.end() ? it->second : nullptr;
}

SwControlCfg* SwPatch::getControlAt (int position, int& id) const
{
    // Positions count in id order: with controls at 2, 5 and 11, position 1 gives id 5.
    // std::advance walks the map, so the cost grows with the position.
    if (position < 0 || position >= (int) controls.size())
        return nullptr;

    auto it = controls.begin();
    std::advance (it, position);
    id = it->first;
    return it->second;
}

juce::int16 SwPatch::indexOfControl (const SwControlCfg* control) const
{
    // The index is the position in id order, matching getControlAt; the result is -1 when the
    // control is not in this patch.
    juce::int16 index = 0;
    for (const auto& entry : controls)
    {
        if (entry.second == control)
            return index;
        ++index;
    }
    return -1;
}

int SwPatch::getControlId (const SwControlCfg* control) const
{
    for (const auto& entry : controls)
        if (entry.second == control)
            return entry.first;
    return -1;
}

juce::String SwPatch::getKindName (int id)
{
    return isPedalId (id) ? pedalKindName : footswitchKindName;
}

void SwPatch::moveControlToFreeFootswitch (int id)
{
    // Only footswitches move: a pedal's actions would mean nothing on a footswitch.
    if (! isFootswitchId (id))
        return;

    auto* control = getControl (id);
    if (control == nullptr)
        return;

    // The lowest empty footswitch wins; when all ten are taken, the control stays where it is.
    for (int free = firstFootswitchId; free <= lastFootswitchId; ++free)
    {
        if (controls.count (free) == 0)
        {
            controls.erase (id);
            controls[free] = control;
            return;
        }
    }
}

void SwPatch::moveControl (int from, int to)
{
    // Footswitches trade only with footswitches and pedals only with pedals. Ids off the board,
    // such as 0 and 13, pass this test, so the next test turns them away.
    if (from == to || isFootswitchId (from) != isFootswitchId (to))
        return;

    // Only the control ids of the board can hold controls.
    if (! (isFootswitchId (from) || isPedalId (from)) || ! (isFootswitchId (to) || isPedalId (to)))
        return;

    auto* moved = getControl (from);
    if (moved == nullptr)
        return;

    // When the destination holds a control the two swap; otherwise the source id is left empty.
    // Erasing from before the two writes keeps a stale entry out of the map.
    auto* other = getControl (to);
    controls.erase (from);
    if (other != nullptr)
        controls[from] = other;
    controls[to] = moved;
}

juce::XmlElement* SwPatch::createXml() const
{
    auto* element = new juce::XmlElement (xmlTagId);
    element->setAttribute (nameAttributeId, name);
    SwXml::setInt (*element, levelAttributeId, (int) level);
    SwXml::setColour (*element, colourAttributeId, colour);
    element->setAttribute (commentAttributeId, comment);

    for (const auto& [id, control] : controls)
    {
        auto* item = new juce::XmlElement (itemTagId);
        element->addChildElement (item);
        SwXml::setInt (*item, idAttributeId, id);
        control->writeXml (*item);
    }
    return element;
}

bool SwPatch::readXml (const juce::XmlElement& element, juce::uint16 patchOffset)
{
    // A missing name, level, colour or comment fails the whole read; a level out of range is only
    // reported and read as the field's fallback.
    if (! SwXml::readText (element, nameAttribute, name)
        || ! SwXml::readUInt8 (element, levelAttribute, SwXml::byteField, level)
        || ! SwXml::readColour (element, colourAttribute, colour)
        || ! SwXml::readText (element, commentAttribute, comment))
        return false;

    if (auto* engine = SwEngine::getInstance (false))
        engine->addColour (&engine->patchColours, colour);

    for (auto* child : element.getChildIterator())
    {
        if (! SwXml::hasTag (*child, itemTag))
            continue;

        int id = 0;
        // An absent or out-of-range id leaves or sets 0, which the board test below rejects; a
        // duplicate id also fails the read.
        SwXml::readInt (*child, idAttribute, idField, id);
        if (! (isFootswitchId (id) || isPedalId (id)) || controls.count (id) != 0)
            return false;

        // The control enters the map before it is read, so a failed read still leaves it owned by
        // the patch and freed with it.
        auto* control = new SwControlCfg();
        controls[id] = control;
        if (! control->readXml (isFootswitchId (id), *child, patchOffset))
            return false;
    }
    return true;
}

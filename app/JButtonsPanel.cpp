#include "app/JButtonsPanel.h"

#include "engine/SwEngine.h"
#include "engine/SwPatch.h"

JButtonsPanel::JButtonsPanel() = default;

JButtonsPanel::~JButtonsPanel() = default;

void JButtonsPanel::footswitchEvent (int id, bool pressed)
{
    if (! SwPatch::isFootswitchId (id))
        return;

    // The buttons' pressed look comes with their drawing; the engine acts at once.
    if (auto* engine = SwEngine::getInstance (false))
        engine->handleFootswitch (id, pressed ? 1 : 0);
}

void JButtonsPanel::updateAllButtons() { repaint(); }

void JButtonsPanel::updateFootswitch (int, SwControlCfg*) { repaint(); }

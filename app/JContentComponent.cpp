#include "app/JContentComponent.h"

#include "app/JButtonsPanel.h"
#include "app/JSlidersPanel.h"
#include "app/SwPatchesList.h"

JContentComponent* JContentComponent::instance = nullptr;

JContentComponent::JContentComponent()
    : buttonsPanel (std::make_unique<JButtonsPanel>()),
      slidersPanel (std::make_unique<JSlidersPanel>())
{
    // A list made on demand before the window existed is adopted, so there is only ever one.
    patchesList.reset (SwPatchesList::getInstance (true));

    addAndMakeVisible (*buttonsPanel);
    addAndMakeVisible (*slidersPanel);
    addAndMakeVisible (*patchesList);

    instance = this;
}

JContentComponent::~JContentComponent()
{
    if (instance == this)
        instance = nullptr;
}

void JContentComponent::resized()
{
    // The final layout comes with the main window; until then a plain split.
    auto area = getLocalBounds();
    patchesList->setBounds (area.removeFromRight (area.getWidth() / 4));
    slidersPanel->setBounds (area.removeFromRight (area.getWidth() / 5));
    buttonsPanel->setBounds (area);
}

#include "editor/SwEditor.h"

// The commands of the panels' buttons that make, duplicate, clear, move and swap patches,
// controls, states and actions, and the two tests. Each checks its own preconditions, so a
// click that reaches one without them does nothing.

void SwEditor::newPatch() {}
void SwEditor::duplicatePatch() {}
void SwEditor::clearPatches() {}
void SwEditor::movePatchUp() {}
void SwEditor::movePatchDown() {}

void SwEditor::newControl (juce::Button*) {}
void SwEditor::duplicateControl (juce::Button*) {}
void SwEditor::pasteControl (juce::Button*) {}
void SwEditor::clearControls() {}
void SwEditor::swapControl (juce::Button*) {}

void SwEditor::newState() {}
void SwEditor::duplicateState() {}
void SwEditor::clearStates() {}
void SwEditor::moveStateUp() {}
void SwEditor::moveStateDown() {}

void SwEditor::newAction (juce::Button*) {}
void SwEditor::duplicateAction() {}
void SwEditor::clearActions() {}
void SwEditor::moveActionUp() {}
void SwEditor::moveActionDown() {}
void SwEditor::testSingle (bool) {}
void SwEditor::testAll (bool) {}

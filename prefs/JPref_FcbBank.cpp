/*
 * Builds the preferences page that picks the engine's reference bank: a combo with one item per
 * bank plus an all-banks item, a label and help text. The combo opens on the engine's stored
 * choice. A change is applied through applyReferenceBank, which then either moves to patch 0 or
 * redraws the main view's buttons, and enables the navigation page only for a single bank.
 */
#include "prefs/JPref_FcbBank.h"

#include "engine/SwEngine.h"
#include "engine/SwEngineView.h"
#include "engine/SwFcb1010.h"
#include "prefs/SwPrefsDlg.h"
#include "prefs/SwPrefsHelp.h"
#include "ui/SwLookAndFeel.h"

const char* const JPref_FcbBank::bankItemPrefix = "bank #";
const char* const JPref_FcbBank::allBanksItem = "all banks";
const char* const JPref_FcbBank::referLabelText = "refer to:";

namespace
{
constexpr int labelFontHeight = 15;
} // namespace

JPref_FcbBank::JPref_FcbBank()
{
    bankCombo = std::make_unique<juce::ComboBox>();
    bankCombo->setEditableText (false);
    bankCombo->setJustificationType (juce::Justification::centredLeft);
    bankCombo->setTextWhenNothingSelected ({});
    bankCombo->setTextWhenNoChoicesAvailable (SwPrefsDlg::noChoicesText);
    for (int bank = 0; bank < SwFcb1010::numBanks; ++bank)
        bankCombo->addItem (bankItemPrefix + juce::String (bank).paddedLeft ('0', 2), bank + 1);
    bankCombo->addSeparator();
    bankCombo->addItem (allBanksItem, SwEngine::allBanks + 1);
    bankCombo->addListener (this);
    addAndMakeVisible (bankCombo.get());

    referLabel = std::make_unique<juce::Label> (juce::String(), referLabelText);
    referLabel->setFont (juce::Font ((float) labelFontHeight, juce::Font::plain));
    referLabel->setJustificationType (juce::Justification::centredLeft);
    referLabel->setEditable (false, false, false);
    referLabel->setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (referLabel.get());

    helpText = std::make_unique<juce::TextEditor>();
    SwPrefsHelp::setUpHelpText (*helpText, helpTextIndex);
    addAndMakeVisible (helpText.get());

    setSize (380, 194);

    // Showing the page changes nothing: the stored choice is shown without a notification.
    bankCombo->setSelectedItemIndex (SwEngine::getInstance (true)->referenceBank, juce::dontSendNotification);
}

JPref_FcbBank::~JPref_FcbBank()
{
    bankCombo.reset();
    referLabel.reset();
    helpText.reset();
}

void JPref_FcbBank::paint (juce::Graphics& g)
{
    g.fillAll (SwLookAndFeel::paletteBackground);
}

void JPref_FcbBank::resized()
{
    bankCombo->setBounds (80, 277, 150, 24);
    referLabel->setBounds (16, 277, 64, 24);
    helpText->setBounds (8, 8, getWidth() - 16, 248);
}

void JPref_FcbBank::comboBoxChanged (juce::ComboBox* comboBox)
{
    // An index of -1, meaning nothing is selected, is ignored.
    if (comboBox == bankCombo.get() && comboBox->getSelectedItemIndex() >= 0)
        applyReferenceBank (comboBox->getSelectedItemIndex());
}

void JPref_FcbBank::applyReferenceBank (int index)
{
    auto& engine = *SwEngine::getInstance (true);
    engine.setReferenceBank ((juce::uint8) index);

    // Read back from the engine rather than taken from index, so the test uses the value
    // setReferenceBank kept.
    const bool allBanks = engine.referenceBank == SwEngine::allBanks;

    // All banks reach patches 0 to 9 only; none current counts as out of reach too.
    if (allBanks && engine.currentPatch >= SwFcb1010::numBanks)
        engine.goToPatch (0, true);
    else
        SwEngineView::get().updateAllButtons();

    // Navigation needs a single reference bank.
    if (auto* dialog = SwPrefsDlg::getInstance (false))
        dialog->setPageEnabled (SwPrefsDlg::navigationPage, ! allBanks);
}

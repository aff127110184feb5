#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The "reference bank" page of the preferences: one FCB1010 bank (0 to 9) whose footswitches
    drive every patch, or all ten banks, each bank selecting one of the patches 0 to 9. */
class JPref_FcbBank : public juce::Component,
                      public juce::ComboBox::Listener
{
public:
    JPref_FcbBank();
    ~JPref_FcbBank() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;

    /** Makes the choice of the combo's item index (0..9 a bank, 10 all banks) the engine's
        reference bank, with what goes with it: patch 0 when all banks leave the current patch
        out of reach, the main window's buttons, and the navigation page's button. */
    static void applyReferenceBank (int index);

    juce::ComboBox& getBankCombo() const { return *bankCombo; }
    juce::TextEditor& getHelpText() const { return *helpText; }

    static const char* const bankItemPrefix; // "bank #"
    static const char* const allBanksItem;   // "all banks"
    static const char* const referLabelText; // "refer to:"

    /** The application's help text this page shows. */
    static constexpr int helpTextIndex = 1;

private:
    std::unique_ptr<juce::ComboBox> bankCombo;
    std::unique_ptr<juce::Label> referLabel;
    std::unique_ptr<juce::TextEditor> helpText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JPref_FcbBank)
};

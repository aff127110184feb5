#include "framework/CUserQuestions.h"

#include "framework/CStMenuLock.h"

namespace
{
juce::MessageBoxIconType toJuceIcon (CUserQuestions::Icon icon)
{
    switch (icon)
    {
        case CUserQuestions::Icon::info:     return juce::MessageBoxIconType::InfoIcon;
        case CUserQuestions::Icon::warning:  return juce::MessageBoxIconType::WarningIcon;
        case CUserQuestions::Icon::question: return juce::MessageBoxIconType::QuestionIcon;
        case CUserQuestions::Icon::none:     break;
    }
    return juce::MessageBoxIconType::NoIcon;
}

/** JUCE's own modal boxes, each inside a menu lock. */
class JuceUserQuestions : public CUserQuestions
{
public:
    void showMessage (Icon icon, const juce::String& title, const juce::String& message) override
    {
        CStMenuLock lock;
        juce::AlertWindow::showMessageBox (toJuceIcon (icon), title, message, "OK");
    }

    bool askOkCancel (Icon icon, const juce::String& title, const juce::String& message) override
    {
        CStMenuLock lock;
        return juce::AlertWindow::showOkCancelBox (toJuceIcon (icon), title, message, {}, {}, nullptr, nullptr);
    }

    bool confirmWithDependents (const juce::String& title, const juce::String& question,
                                const juce::String& dependents) override
    {
        CStMenuLock lock;
        return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title,
                                                   question + "\n\n" + dependents, "OK", "Cancel", nullptr, nullptr);
    }
};

CUserQuestions* installed = nullptr;
} // namespace

CUserQuestions& CUserQuestions::get()
{
    static JuceUserQuestions juceQuestions;
    return installed != nullptr ? *installed : juceQuestions;
}

void CUserQuestions::set (CUserQuestions* questions) { installed = questions; }

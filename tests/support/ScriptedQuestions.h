#pragma once

#include "framework/CUserQuestions.h"

#include <deque>
#include <functional>
#include <vector>

/** Answers the program's questions from a script and records what was asked.
    Installs itself for its lifetime. Unscripted questions are answered with OK; unscripted
    popup menus are dismissed (0). */
class ScriptedQuestions : public CUserQuestions
{
public:
    struct Asked
    {
        juce::String kind; // "message", "okCancel", "dependents" or "menu"
        Icon icon;
        juce::String title;
        juce::String message;   // the message, or the question of a dependents confirmation
        juce::String dependents;
    };

    ScriptedQuestions() { CUserQuestions::set (this); }
    ~ScriptedQuestions() override { CUserQuestions::set (nullptr); }

    void answer (bool ok) { answers.push_back (ok); }

    void showMessage (Icon icon, const juce::String& title, const juce::String& message) override
    {
        asked.push_back ({ "message", icon, title, message, {} });
    }

    bool askOkCancel (Icon icon, const juce::String& title, const juce::String& message) override
    {
        asked.push_back ({ "okCancel", icon, title, message, {} });
        return next();
    }

    bool confirmWithDependents (const juce::String& title, const juce::String& question,
                                const juce::String& dependents) override
    {
        asked.push_back ({ "dependents", Icon::question, title, question, dependents });
        return next();
    }

    /** A menu answer sees the menu while it is "showing" and returns the chosen id. */
    using MenuAnswer = std::function<int (const juce::PopupMenu&)>;

    void answerMenu (int itemId)
    {
        menuAnswers.push_back ([itemId] (const juce::PopupMenu&) { return itemId; });
    }

    void answerMenu (MenuAnswer answer) { menuAnswers.push_back (std::move (answer)); }

    int showPopupMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options&) override
    {
        asked.push_back ({ "menu", Icon::none, {}, {}, {} });
        menus.push_back (menu);

        if (menuAnswers.empty())
            return 0;

        auto answer = std::move (menuAnswers.front());
        menuAnswers.pop_front();
        return answer (menu);
    }

    std::vector<Asked> asked;

    /** Every menu shown, in order. */
    std::vector<juce::PopupMenu> menus;

private:
    bool next()
    {
        if (answers.empty())
            return true;
        const bool ok = answers.front();
        answers.pop_front();
        return ok;
    }

    std::deque<bool> answers;
    std::deque<MenuAnswer> menuAnswers;
};

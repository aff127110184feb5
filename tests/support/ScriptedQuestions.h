#pragma once

#include "framework/CUserQuestions.h"

#include <deque>
#include <vector>

/** Answers the program's questions from a script and records what was asked.
    Installs itself for its lifetime. Unscripted questions are answered with OK. */
class ScriptedQuestions : public CUserQuestions
{
public:
    struct Asked
    {
        juce::String kind; // "message", "okCancel" or "dependents"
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

    std::vector<Asked> asked;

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
};

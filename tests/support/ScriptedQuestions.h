#pragma once

#include "framework/CUserQuestions.h"

#include <deque>
#include <functional>
#include <vector>

/** Answers the program's questions from a script and records what was asked.
    Installs itself for its lifetime. Unscripted questions are answered with OK; unscripted
    popup menus are dismissed (0); unscripted save questions are answered with "Discard
    changes", unscripted file and folder choosers by cancelling. */
class ScriptedQuestions : public CUserQuestions
{
public:
    struct Asked
    {
        juce::String kind; // "message", "okCancel", "dependents", "menu", "saveChanges", "openFile", "saveFile" or "folder"
        Icon icon;
        juce::String title;
        juce::String message;   // the message, or the question of a dependents confirmation
        juce::String dependents; // or the chooser's start and patterns, as "start|patterns"
    };

    ScriptedQuestions() { CUserQuestions::set (this); }
    ~ScriptedQuestions() override { CUserQuestions::set (nullptr); }

    void answer (bool ok) { answers.push_back (ok); }
    void answerSave (SaveAnswer saveAnswer) { saveAnswers.push_back (saveAnswer); }
    /** The next file or folder chooser returns this (a nonexistent file cancels). */
    void answerFile (const juce::File& file) { files.push_back (file); }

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

    SaveAnswer askToSaveChanges (const juce::String& title, const juce::String& message) override
    {
        asked.push_back ({ "saveChanges", Icon::question, title, message, {} });
        if (saveAnswers.empty())
            return SaveAnswer::discard;
        const auto result = saveAnswers.front();
        saveAnswers.pop_front();
        return result;
    }

    juce::File chooseFileToOpen (const juce::String& title, const juce::File& start, const juce::String& patterns) override
    {
        return chosen ("openFile", title, start, patterns);
    }

    juce::File chooseFileToSave (const juce::String& title, const juce::File& start, const juce::String& patterns,
                                 bool) override
    {
        return chosen ("saveFile", title, start, patterns);
    }

    juce::File chooseFolder (const juce::String& title, const juce::File& start) override
    {
        return chosen ("folder", title, start, {});
    }

    /** The messages shown so far, as "title: message" lines. */
    juce::StringArray messages() const
    {
        juce::StringArray all;
        for (auto& a : asked)
            if (a.kind == "message")
                all.add (a.title + ": " + a.message);
        return all;
    }

    /** The kinds asked so far, in order, as "saveChanges, openFile". */
    juce::String kinds() const
    {
        juce::StringArray all;
        for (auto& a : asked)
            all.add (a.kind);
        return all.joinIntoString (", ");
    }

    std::vector<Asked> asked;

    /** Every menu shown, in order. */
    std::vector<juce::PopupMenu> menus;

private:
    juce::File chosen (const juce::String& kind, const juce::String& title, const juce::File& start,
                       const juce::String& patterns)
    {
        asked.push_back ({ kind, Icon::none, title, {}, start.getFullPathName() + "|" + patterns });
        if (files.empty())
            return {};
        const auto result = files.front();
        files.pop_front();
        return result;
    }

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
    std::deque<SaveAnswer> saveAnswers;
    std::deque<juce::File> files;
};

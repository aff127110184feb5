/*
 * Gathers the problems of one load into a single warning box. While a report lives it is the
 * current one: construction pushes it onto a static pointer, and destruction restores the report
 * it replaced. Reports can therefore nest, but they must be destroyed in the reverse order of
 * creation. add counts every problem but keeps at most ten lines, each prefixed with its patch and
 * cut to 300 characters.
 */
#include "engine/SwLoadReport.h"

#include "engine/SwEngine.h"
#include "framework/CUserQuestions.h"

const char* const SwLoadReport::title = "Error in file data";
const char* const SwLoadReport::inPatchText = "In patch <";
const char* const SwLoadReport::inAllText = " problems in all";
const char* const SwLoadReport::shownFirstText = "; the first ";
const char* const SwLoadReport::shownEndText = " are shown.";
const char* const SwLoadReport::cutText = "...";

namespace
{
SwLoadReport*& currentReport()
{
    static SwLoadReport* report = nullptr;
    return report;
}
} // namespace

SwLoadReport::SwLoadReport()
    : previous (currentReport())
{
    currentReport() = this;
}

SwLoadReport::~SwLoadReport()
{
    currentReport() = previous;
}

SwLoadReport* SwLoadReport::getCurrent()
{
    return currentReport();
}

void SwLoadReport::addToCurrent (const juce::String& problem)
{
    if (auto* report = getCurrent())
        report->add (problem);
}

void SwLoadReport::add (const juce::String& problem)
{
    ++numProblems;

    // Only what is shown is kept: a hostile file may hold millions of problems.
    if (shown.size() >= maxShown)
        return;

    // With patch 3 named Lead, a problem reads "In patch <3. Lead> " followed by the problem text.
    auto line = patch >= 0 ? inPatchText + getPatchText (patch) + "> " + problem : problem;

    if (line.length() > maxLineLength)
        line = line.substring (0, maxLineLength) + cutText;

    shown.add (line);
}

juce::String SwLoadReport::getPatchText (int patchIndex)
{
    const auto* engine = SwEngine::getInstance (false);
    const auto* patch = engine != nullptr ? engine->getPatch (patchIndex) : nullptr;
    return juce::String (patchIndex) + ". " + (patch != nullptr ? patch->name.substring (0, maxLineLength) : juce::String());
}

juce::String SwLoadReport::getText() const
{
    auto text = shown.joinIntoString ("\n");

    if (numProblems > 1)
    {
        text << "\n\n" << numProblems << inAllText;

        // With 25 problems and 10 kept, the text ends "25 problems in all; the first 10 are
        // shown."; a single problem gets no count line.
        if (numProblems > shown.size())
            text << shownFirstText << shown.size() << shownEndText;
        else
            text << ".";
    }

    return text;
}

void SwLoadReport::show() const
{
    if (numProblems > 0)
        CUserQuestions::get().showMessage (CUserQuestions::Icon::warning, title, getText());
}

/*
 * Keeps the installed view, or a do-nothing default without one, and drops the engine's go-up
 * index on every document change.
 */
#include "engine/SwEngineView.h"

#include "engine/SwEngine.h"

namespace
{
SwEngineView noWindow;
SwEngineView* installed = nullptr;
} // namespace

SwEngineView& SwEngineView::get()
{
    return installed != nullptr ? *installed : noWindow;
}

void SwEngineView::set (SwEngineView* view)
{
    installed = view;
}

void SwEngineView::documentChanged()
{
    if (auto* engine = SwEngine::getInstance (false))
        engine->invalidateGoUpIndex();

    markDocumentChanged();
}

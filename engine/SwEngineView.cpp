#include "engine/SwEngineView.h"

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

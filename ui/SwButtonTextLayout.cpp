#include "ui/SwButtonTextLayout.h"

SwButtonTextLayout::SwButtonTextLayout() = default;

SwButtonTextLayout::~SwButtonTextLayout() = default;

#pragma once

#include "engine/SwaWait.h"

#include <functional>
#include <vector>

/** For its lifetime, wait actions pass without sleeping; each one's delay is recorded, and
    the optional call runs in its place (to look at what the actions before it did). */
class RecordedWaits
{
public:
    explicit RecordedWaits (std::function<void (int milliseconds)> atEachWait = {})
        : previous (SwaWait::setWaitFunction ([this, atEachWait] (int milliseconds) {
              delays.push_back (milliseconds);
              if (atEachWait)
                  atEachWait (milliseconds);
          }))
    {
    }

    ~RecordedWaits() { SwaWait::setWaitFunction (std::move (previous)); }

    std::vector<int> delays;

private:
    SwaWait::WaitFunction previous;

    RecordedWaits (const RecordedWaits&) = delete;
    RecordedWaits& operator= (const RecordedWaits&) = delete;
};

#include "support/MessageLoop.h"
#include "support/X11WindowManagerProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

// The tests that stop the window manager in the middle of an effect: a test killed for its
// time while the window manager is stopped must not leave it stopped for the tests after it.

namespace
{
/** Whether the process is stopped (state T in /proc). */
bool isStopped (int process)
{
    std::ifstream in ("/proc/" + std::to_string (process) + "/stat");
    std::string pid, name, state;
    in >> pid >> name >> state;
    return state == "T";
}
} // namespace

TEST (X11WindowManagerProcess, ATestKilledWhileTheWindowManagerIsStoppedLetsItGoOn)
{
    X11WindowManagerProcess windowManager;

    if (! windowManager.isFound())
        GTEST_SKIP() << "no window manager of this display found";

    const auto process = windowManager.getProcessId();

    // A test process of its own (a copy of this one), killed as ctest kills a test whose time
    // is up, with the window manager stopped.
    const auto test = ::fork();

    if (test == 0)
    {
        windowManager.pause();
        ::raise (SIGKILL);
        ::_exit (1);
    }

    ASSERT_GT (test, 0);
    int status = 0;
    ASSERT_EQ (::waitpid (test, &status, 0), test);
    ASSERT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL);

    EXPECT_TRUE (testsupport::pumpUntil ([process] { return ! isStopped (process); }, 20000))
        << "the window manager stays stopped";

    // Whatever happened, the window manager goes on for the tests after this one.
    ::kill (process, SIGCONT);
}

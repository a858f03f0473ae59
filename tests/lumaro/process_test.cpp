#include "lumaro/process.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// The id of a process that has run and ended (and been waited for).
int64_t EndedProcess() {
#if defined(_WIN32)
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION info{};
    wchar_t command[] = L"cmd.exe /c exit 0";
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &start, &info)) {
        return 0;
    }
    WaitForSingleObject(info.hProcess, INFINITE);
    const int64_t id = int64_t(info.dwProcessId);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);  // the last handle: the id is no process's any more
    return id;
#else
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return int64_t(child);
#endif
}

TEST(Process, TellsARunningProcessFromAnEndedOne) {
    EXPECT_TRUE(lumaro::ProcessRuns(lumaro::CurrentProcessId()));
    const int64_t ended = EndedProcess();
    ASSERT_GT(ended, 0);
    EXPECT_FALSE(lumaro::ProcessRuns(ended));
    for (const int64_t none : {int64_t{0}, int64_t{-1}, int64_t{1} << 40}) {
        EXPECT_FALSE(lumaro::ProcessRuns(none)) << none;
    }
}

}  // namespace

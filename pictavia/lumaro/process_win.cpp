#include <windows.h>

#include "lumaro/process.h"
#include "lumaro/uniquehandle.h"

namespace lumaro {

namespace {

void CloseProcessHandle(HANDLE handle) {
    CloseHandle(handle);
}

}  // namespace

int64_t CurrentProcessId() {
    return int64_t(GetCurrentProcessId());
}

bool ProcessRuns(int64_t id) {
    if (id <= 0 || id > int64_t(MAXDWORD)) {
        return false;
    }
    const UniqueHandle<HANDLE, &CloseProcessHandle> process(
        OpenProcess(SYNCHRONIZE, FALSE, DWORD(id)));
    if (!process) {
        // Another user's process may refuse to be opened: it still runs.
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    // Not the exit code: a process may end with the code that means "still active".
    return WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

}  // namespace lumaro

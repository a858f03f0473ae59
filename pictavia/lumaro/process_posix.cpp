#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "lumaro/process.h"

namespace lumaro {

int64_t CurrentProcessId() {
    return int64_t(getpid());
}

bool ProcessRuns(int64_t id) {
    // 0 and negative ids name groups of processes, not one.
    if (id <= 0 || id != int64_t(pid_t(id))) {
        return false;
    }
    // Signal 0 only asks; EPERM: it runs, as another user's.
    return kill(pid_t(id), 0) == 0 || errno == EPERM;
}

}  // namespace lumaro

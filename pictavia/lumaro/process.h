#pragma once
// Which processes are running, for files that name the process that owns them.
// One implementation per platform: process_win.cpp and process_posix.cpp.

#include <cstdint>

namespace lumaro {

// The running process's id.
int64_t CurrentProcessId();

// True while a process of that id runs (also one of another user's); false
// once it has ended, or for an id that is no process's.
bool ProcessRuns(int64_t id);

}  // namespace lumaro

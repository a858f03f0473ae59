#include <io.h>
#include <windows.h>

#include <cstdio>

#include "document/filecommit.h"
#include "lumaro/widename_win.h"

namespace pictavia {

bool FlushToDisk(std::FILE* file) {
    return std::fflush(file) == 0 && _commit(_fileno(file)) == 0;
}

namespace {

// Another program that has the file open for a moment (a search indexer, a
// virus scanner, a second command finding out where a link leads) makes the
// replace fail with a sharing error; it is tried again for up to a second.
bool IsMomentaryRefusal(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == ERROR_LOCK_VIOLATION;
}

}  // namespace

bool ReplaceFileWith(const std::string& from, const std::string& to) {
    const std::wstring source = lumaro::WidePath(from);
    const std::wstring target = lumaro::WidePath(to);
    constexpr int kTries = 50;
    constexpr DWORD kPauseMs = 20;
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(source.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
            return true;
        }
        if (attempt == kTries || !IsMomentaryRefusal(GetLastError())) {
            return false;
        }
        Sleep(kPauseMs);
    }
}

}  // namespace pictavia

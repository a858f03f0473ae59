#include <io.h>
#include <windows.h>

#include <cstdio>

#include "document/filecommit.h"
#include "lumaro/widename_win.h"

namespace pictavia {

bool FlushToDisk(std::FILE* file) {
    return std::fflush(file) == 0 && _commit(_fileno(file)) == 0;
}

bool ReplaceFileWith(const std::string& from, const std::string& to) {
    return MoveFileExW(lumaro::WidePath(from).c_str(), lumaro::WidePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace pictavia

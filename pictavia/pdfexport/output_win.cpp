#include <cstdio>

#include "lumaro/system.h"
#include "pdfexport/output.h"

namespace pdfexport {

// A file a running export writes is open without delete sharing, so removing
// it fails; only a killed export's file goes (a link itself, never its target;
// never a folder). The names are taken in the order CreateSideFile takes them,
// up to the first that does not exist.
void RemoveAbandonedWritingFiles(const std::string& target) {
    for (unsigned long long k = 0;; ++k) {
        const std::string name =
            target + kWritingTag + (k == 0 ? std::string() : std::to_string(k));
        if (!lumaro::FileExists(name)) {
            return;
        }
        lumaro::RemoveFile(name);
    }
}

void HoldWritingFile(std::FILE* /*file*/) {}

}  // namespace pdfexport

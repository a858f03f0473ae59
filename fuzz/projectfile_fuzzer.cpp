// The project file reader on arbitrary bytes: it must never read outside the
// file, never crash, leave a consistent document, and read back what it would
// write for whatever it accepted.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "document/projectfile.h"
#include "lumaro/cfile.h"
#include "lumaro/tempname.h"

namespace {

struct CollectingSink : pictavia::MessageSink {
    int errors = 0;
    void ShowError(const std::string&) override { ++errors; }
};

// A file of this process's own in the temporary folder (the replay runs on Windows too).
std::string ScratchPath() {
    static const std::string path = lumaro::UniqueTempFileName("projectfile_fuzz_", ".pdi");
    if (path.empty()) {
        std::abort();
    }
    return path;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    const lumaro::FilePtr file = lumaro::OpenFile(path.c_str(), "wb");
    if (file == nullptr) {
        std::abort();
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
}

void CheckConsistent(pictavia::TSlideshow& doc) {
    for (int32_t i = 0; i < doc.Count(); ++i) {
        if (doc.Entry(i)->FileName == nullptr || doc.Entry(i)->Caption == nullptr) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = ScratchPath();
    WriteFile(path, std::string(reinterpret_cast<const char*>(data), size));

    pictavia::TSlideshow doc;
    CollectingSink sink;
    const bool read = pictavia::OpenFileNow(doc, path, sink);
    CheckConsistent(doc);
    if (read != (sink.errors == 0) || (!read && doc.Count() != 0)) {
        std::abort();
    }
    if (read) {
        // What was accepted must survive a save and a second reading unchanged.
        const std::string written = pictavia::ProjectFileBytes(doc);
        WriteFile(path, written);
        pictavia::TSlideshow again;
        if (!pictavia::OpenFileNow(again, path, sink) ||
            pictavia::ProjectFileBytes(again) != written) {
            std::abort();
        }
    }
    std::remove(path.c_str());
    return 0;
}

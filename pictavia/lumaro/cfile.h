#pragma once
// A C stdio file closed when its owner goes; a close whose result matters is
// done by hand after release().

#include <cstdio>
#include <memory>

namespace lumaro {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

inline FilePtr OpenFile(const char* path, const char* mode) {
    return FilePtr(std::fopen(path, mode));
}

}  // namespace lumaro

#pragma once
// A C stdio file closed when its owner goes; a close whose result matters is
// done by hand after release().

#include <cstdint>
#include <cstdio>
#include <memory>

namespace lumaro {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file by its UTF-8 name, as fopen does with mode: by its UTF-16 name
// on Windows (long paths included), by the name's bytes elsewhere. One
// implementation per platform, in system_*.cpp. A mode that reads an existing
// file ("r...") opens plain files only: a pipe or device is refused at once
// (errno EINVAL) instead of waiting for a writer or a serial line for good.
FilePtr OpenFile(const char* path, const char* mode);

// fseek and ftell with 64-bit offsets on every platform (long is 32 bits on
// Windows).
inline bool SeekFile(std::FILE* file, int64_t offset, int whence) {
#if defined(_WIN32)
    return _fseeki64(file, offset, whence) == 0;
#else
    return fseeko(file, off_t(offset), whence) == 0;
#endif
}
inline int64_t FilePosition(std::FILE* file) {
#if defined(_WIN32)
    return _ftelli64(file);
#else
    return int64_t(ftello(file));
#endif
}

}  // namespace lumaro

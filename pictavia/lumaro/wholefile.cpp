/*
 * Reads whole files or exact stretches of them into memory, measuring a whole file by seeking to
 * its end, so the stream must be seekable.
 */
#include "lumaro/wholefile.h"

#include "lumaro/cfile.h"

namespace lumaro {

bool ReadWholeFile(std::FILE* file, uint64_t limit, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (!SeekFile(file, 0, SEEK_END)) {
        return false;
    }
    const int64_t size = FilePosition(file);
    if (size < 0 || uint64_t(size) > limit || !SeekFile(file, 0, SEEK_SET)) {
        return false;
    }
    bytes.resize(size_t(size));
    // An empty file succeeds without a read; one that shrank since it was measured gives a short
    // count and false.
    return size == 0 || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool ReadWholeFile(const std::string& path, uint64_t limit, std::vector<uint8_t>& bytes) {
    const FilePtr file = OpenFile(path.c_str(), "rb");
    return file != nullptr && ReadWholeFile(file.get(), limit, bytes);
}

bool ReadFileAt(std::FILE* file, int64_t offset, std::span<uint8_t> into) {
    return SeekFile(file, offset, SEEK_SET) &&
           std::fread(into.data(), 1, into.size(), file) == into.size();
}

}  // namespace lumaro

#pragma once
// A whole file read into memory for a reader that parses it from bytes. The
// caller sets the limit: a file larger than any it reads is refused before a
// byte is allocated for it. A reader that needs only a few parts of a large
// file reads them where they lie.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace lumaro {

// From the start of an open file to its end. False when the file is larger
// than limit or cannot be read whole.
bool ReadWholeFile(std::FILE* file, uint64_t limit, std::vector<uint8_t>& bytes);

// The same for a file by its UTF-8 name, opened with OpenFile, so a pipe or a
// device is refused rather than waited on. False also when it cannot be opened.
bool ReadWholeFile(const std::string& path, uint64_t limit, std::vector<uint8_t>& bytes);

// Exactly into.size() bytes from offset; false when the file ends first.
bool ReadFileAt(std::FILE* file, int64_t offset, std::span<uint8_t> into);

}  // namespace lumaro

#pragma once
// The output file of every export: every byte of the PDF and of the web page
// goes through here and is counted, so object offsets and stream lengths come
// from the counter, never from arithmetic over the texts.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "lumaro/cfile.h"

namespace pdfexport {

class CountedOutput {
  public:
    CountedOutput() = default;
    ~CountedOutput();  // removes the new file unless it was put in place
    CountedOutput(const CountedOutput&) = delete;
    CountedOutput& operator=(const CountedOutput&) = delete;

    // Opens the file for writing. The bytes go to a new file beside the
    // destination (beside a link's target), which replaces the destination only
    // in PutInPlace, so a failed export leaves any previous file as it was.
    // A device or pipe is written directly, unless staged: then the bytes wait
    // in a temporary file until PutInPlace. Leftovers of an earlier export of
    // the same destination that was killed are removed first, unless cancelled
    // says stop. False when the file cannot be created.
    bool Create(const std::string& path, bool staged = false,
                const std::function<bool()>& cancelled = {});

    // A failed write throws ExportFailure naming the file.
    void Write(const void* data, size_t size);
    void Write(std::string_view text) { Write(text.data(), text.size()); }
    void WriteLineCR(std::string_view text);
    void WriteLineLF(std::string_view text);
    void WriteLineCRLF(std::string_view text);

    // Bytes written so far: the offset of the next byte.
    int64_t Position() const { return position_; }
    const std::string& Path() const { return path_; }

    // Flushes and closes; a failure here is a write error.
    void Close();

    // After Close: moves the finished file over the destination (or copies a
    // staged one into the device or pipe). False when that fails; the new file
    // is then removed.
    bool PutInPlace();

    // The system's reason (errno) why Create or PutInPlace failed; 0 when unknown.
    int Failure() const { return failure_; }

  private:
    [[noreturn]] void ThrowWriteFailure(int errorNumber) const;

    lumaro::FilePtr file_;
    std::string path_;
    std::string target_;   // the file finally replaced (path_ or a link's target)
    std::string writing_;  // the new file; empty once in place or when written directly
    bool staged_ = false;  // writing_ is a temporary copy for a device or pipe
    int failure_ = 0;
    int64_t position_ = 0;
};

// The suffix of the new file beside the destination: ".writing", then
// ".writing1", ".writing2"... while an earlier one is taken.
inline constexpr const char* kWritingTag = ".writing";

}  // namespace pdfexport

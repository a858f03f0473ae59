#pragma once
// The output file of the export: every byte goes through here and is counted,
// so object offsets and stream lengths come from the counter, never from
// arithmetic over the texts.

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "lumaro/cfile.h"

namespace pdfexport {

// A write, read or close that failed; the message names the file.
class WriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class PdfFile {
  public:
    PdfFile() = default;
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // Opens the file for writing. The bytes go to a new file beside the
    // destination (beside a link's target), which replaces the destination only
    // in PutInPlace, so a failed export leaves any previous file as it was.
    // False when the file cannot be created or the destination not replaced.
    bool Create(const std::string& path);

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

    // After Close: moves the finished file over the destination. False when
    // that fails; the new file is then removed.
    bool PutInPlace();

    // The message of a failed write or close on this file.
    std::string FailureText(int errorNumber) const;

  private:
    lumaro::FilePtr file_;
    std::string path_;
    std::string target_;   // the file finally replaced (path_ or a link's target)
    std::string writing_;  // the new file; empty once in place or when written directly
    int64_t position_ = 0;
};

}  // namespace pdfexport

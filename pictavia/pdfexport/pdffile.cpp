#include "pdfexport/pdffile.h"

#include <cerrno>
#include <cstring>

#include "document/filecommit.h"
#include "lumaro/system.h"
#include "lumaro/tempname.h"

namespace pdfexport {

namespace {
constexpr size_t kBufferSize = size_t{1} << 20;
}

PdfFile::~PdfFile() {
    file_.reset();  // only after a failure, which has been reported; closed before removal
    if (!writing_.empty()) {
        std::remove(writing_.c_str());
    }
}

namespace {

// An existing destination that could not be written now (opened elsewhere
// without sharing, write-protected) is refused before the export starts.
bool CanBeReplaced(const std::string& target) {
    if (!lumaro::FileExists(target)) {
        return true;
    }
    return lumaro::OpenFile(target.c_str(), "r+b") != nullptr;
}

}  // namespace

bool PdfFile::Create(const std::string& path) {
    path_ = path;
    target_ = lumaro::FollowLinks(path);
    position_ = 0;
    if (lumaro::IsSpecialFile(target_)) {
        // A device or a pipe has nothing to replace: written directly.
        file_ = lumaro::OpenFile(target_.c_str(), "wb");
    } else if (CanBeReplaced(target_)) {
        file_.reset(lumaro::CreateSideFile(target_, ".writing", writing_));
    }
    if (file_ == nullptr) {
        return false;
    }
    std::setvbuf(file_.get(), nullptr, _IOFBF, kBufferSize);
    return true;
}

bool PdfFile::PutInPlace() {
    if (writing_.empty()) {
        return true;
    }
    const std::string writing = writing_;
    writing_.clear();
    if (!pictavia::ReplaceFileWith(writing, target_)) {
        std::remove(writing.c_str());
        return false;
    }
    return true;
}

std::string PdfFile::FailureText(int errorNumber) const {
    std::string text = "Write error on the file " + path_;
    if (errorNumber != 0) {
        text += ": ";
        text += std::strerror(errorNumber);
    }
    return text;
}

void PdfFile::Write(const void* data, size_t size) {
    if (size == 0) {
        return;
    }
    errno = 0;
    if (file_ == nullptr || std::fwrite(data, 1, size, file_.get()) != size) {
        throw WriteError(FailureText(errno));
    }
    position_ += int64_t(size);
}

void PdfFile::WriteLineCR(std::string_view text) {
    Write(text);
    Write("\r");
}

void PdfFile::WriteLineLF(std::string_view text) {
    Write(text);
    Write("\n");
}

void PdfFile::WriteLineCRLF(std::string_view text) {
    Write(text);
    Write("\r\n");
}

void PdfFile::Close() {
    std::FILE* file = file_.release();
    errno = 0;
    // The new file reaches the medium before it replaces the old one.
    const bool flushed = file != nullptr &&
                         (writing_.empty() ? std::fflush(file) == 0 : pictavia::FlushToDisk(file));
    const int flushError = errno;
    const bool closed = file != nullptr && std::fclose(file) == 0;
    if (!flushed || !closed) {
        throw WriteError(FailureText(flushed ? errno : flushError));
    }
}

}  // namespace pdfexport

/*
 * Counts the bytes of an export as they are written and swaps the finished file in for the
 * destination as the last step. Create picks one of three routes: a temporary file for a staged
 * device or pipe, the device or pipe itself, or a side file next to an ordinary destination. A
 * non-empty writing_ means a new file still has to be placed or removed, which PutInPlace or the
 * destructor does. Close has to come before PutInPlace, because the copy or replacement works by
 * file name and would miss bytes still in the stdio buffer.
 */
#include "pdfexport/output.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "document/filecommit.h"
#include "lumaro/system.h"
#include "lumaro/tempname.h"
#include "pdfexport/export.h"

namespace pdfexport {

namespace {

constexpr size_t kBufferSize = size_t{1} << 20;

// An existing destination that could not be written now (opened elsewhere
// without sharing, write-protected) is refused before the export starts.
bool CanBeReplaced(const std::string& target) {
    if (!lumaro::FileExists(target)) {
        return true;
    }
    // Mode "r+b" neither creates nor truncates, so this probe leaves the old contents untouched.
    return lumaro::OpenFile(target.c_str(), "r+b") != nullptr;
}

// Copies the staged bytes into the device or pipe; false when it cannot be opened.
bool CopyInto(const std::string& from, const std::string& to, const std::string& shownPath) {
    const lumaro::FilePtr in = lumaro::OpenFile(from.c_str(), "rb");
    lumaro::FilePtr out = lumaro::OpenFile(to.c_str(), "wb");
    if (in == nullptr || out == nullptr) {
        return false;
    }
    std::vector<char> chunk(kBufferSize);
    size_t got = 0;
    errno = 0;
    // fread returns 0 both at the end and on an error, so ferror tells them apart after the loop.
    while ((got = std::fread(chunk.data(), 1, chunk.size(), in.get())) > 0) {
        if (std::fwrite(chunk.data(), 1, got, out.get()) != got) {
            break;
        }
    }
    const bool copied = !std::ferror(in.get()) && !std::ferror(out.get());
    const int error = errno;
    // fclose stands first so that the output is closed even when copying failed; buffered bytes
    // may also fail only here.
    if (std::fclose(out.release()) != 0 || !copied) {
        throw ExportFailure({ExportProblem::WriteFailed, ExportKind::Pdf, shownPath,
                             error != 0 ? std::strerror(error) : std::string()});
    }
    return true;
}

}  // namespace

CountedOutput::~CountedOutput() {
    file_.reset();  // only after a failure, which has been reported; closed before removal
    if (!writing_.empty()) {
        lumaro::RemoveFile(writing_);
    }
}

bool CountedOutput::Create(const std::string& path, bool staged,
                           const std::function<bool()>& cancelled) {
    path_ = path;
    target_ = lumaro::FollowLinks(path);
    position_ = 0;
    errno = 0;
    staged_ = staged && lumaro::IsSpecialFile(target_);
    if (staged_) {
        // Nothing reaches the device or pipe before the export is complete.
        writing_ = lumaro::UniqueTempFileName("export", ".part");
        file_ = writing_.empty() ? nullptr : lumaro::OpenFile(writing_.c_str(), "wb");
    } else if (lumaro::IsSpecialFile(target_)) {
        // A device or a pipe has nothing to replace: written directly.
        file_ = lumaro::OpenFile(target_.c_str(), "wb");
    } else if (CanBeReplaced(target_)) {
        lumaro::RemoveAbandonedSideFiles(target_, kWritingTag, cancelled);
        file_.reset(lumaro::CreateSideFile(target_, kWritingTag, writing_));
        if (file_ != nullptr) {
            lumaro::HoldSideFile(file_.get());
        }
    }
    // Also reached when CanBeReplaced refused the destination, since file_ then stays null.
    if (file_ == nullptr) {
        failure_ = errno;
        return false;
    }
    // setvbuf has to come before the first write to the stream.
    std::setvbuf(file_.get(), nullptr, _IOFBF, kBufferSize);
    return true;
}

bool CountedOutput::PutInPlace() {
    if (writing_.empty()) {
        return true;
    }
    // Emptying writing_ takes the removal away from the destructor, so each failing path below
    // must remove the file itself. A second call finds it empty and returns true.
    const std::string writing = std::exchange(writing_, {});
    bool placed = false;
    errno = 0;
    try {
        placed = staged_ ? CopyInto(writing, target_, path_)
                         : pictavia::ReplaceFileWith(writing, target_);
    } catch (const ExportFailure&) {
        lumaro::RemoveFile(writing);
        throw;
    }
    // errno is read before RemoveFile can change it.
    failure_ = placed ? 0 : errno;
    // A staged copy is left over even after success, while a side file has been moved away unless
    // placing failed.
    if (staged_ || !placed) {
        lumaro::RemoveFile(writing);
    }
    return placed;
}

void CountedOutput::ThrowWriteFailure(int errorNumber) const {
    throw ExportFailure({ExportProblem::WriteFailed, ExportKind::Pdf, path_,
                         errorNumber != 0 ? std::strerror(errorNumber) : std::string()});
}

void CountedOutput::Write(const void* data, size_t size) {
    if (size == 0) {
        return;
    }
    errno = 0;
    if (file_ == nullptr || std::fwrite(data, 1, size, file_.get()) != size) {
        ThrowWriteFailure(errno);
    }
    // Advances only after a complete write, so "abc" through WriteLineCRLF moves the position by
    // 5.
    position_ += int64_t(size);
}

void CountedOutput::WriteLineCR(std::string_view text) {
    Write(text);
    Write("\r");
}

void CountedOutput::WriteLineLF(std::string_view text) {
    Write(text);
    Write("\n");
}

void CountedOutput::WriteLineCRLF(std::string_view text) {
    Write(text);
    Write("\r\n");
}

void CountedOutput::Close() {
    // Giving up file_ here prevents a second fclose in the destructor and makes any later
    // non-empty Write throw.
    std::FILE* file = file_.release();
    errno = 0;
    // The new file reaches the medium before it replaces the old one.
    const bool flushed = file != nullptr &&
                         (writing_.empty() ? std::fflush(file) == 0 : pictavia::FlushToDisk(file));
    // Kept because fclose, which runs even after a failed flush, may overwrite errno.
    const int flushError = errno;
    const bool closed = file != nullptr && std::fclose(file) == 0;
    if (!flushed || !closed) {
        ThrowWriteFailure(flushed ? errno : flushError);
    }
}

}  // namespace pdfexport

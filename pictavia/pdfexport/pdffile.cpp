#include "pdfexport/pdffile.h"

#include <cerrno>
#include <cstring>

namespace pdfexport {

namespace {
constexpr size_t kBufferSize = size_t{1} << 20;
}

PdfFile::~PdfFile() {
    if (file_ != nullptr) {
        std::fclose(file_);  // only after a failure; the error has been reported
    }
}

bool PdfFile::Create(const std::string& path) {
    path_ = path;
    position_ = 0;
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        return false;
    }
    std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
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
    if (file_ == nullptr || std::fwrite(data, 1, size, file_) != size) {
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
    std::FILE* file = file_;
    file_ = nullptr;
    errno = 0;
    const bool flushed = file != nullptr && std::fflush(file) == 0;
    const int flushError = errno;
    const bool closed = file != nullptr && std::fclose(file) == 0;
    if (!flushed || !closed) {
        throw WriteError(FailureText(flushed ? errno : flushError));
    }
}

}  // namespace pdfexport

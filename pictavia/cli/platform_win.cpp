/*
 * Answers the command line's questions to Windows, keeping paths and text in UTF-8 and converting
 * to UTF-16 at each system call. Console output passes through a ConsoleBuffer put in place of the
 * stream's own buffer. Questions about a file's identity or real path share OpenToAsk, which opens
 * without access rights, and FinalPathOf, which turns the handle into a plain path. RealPathOf
 * builds on NamedPathOf, and that on FullPathOf.
 */
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/filehandle_win.h"
#include "cli/platform.h"
#include "document/projecttext.h"
#include "lumaro/devicename.h"
#include "lumaro/widename_win.h"

namespace cli {

namespace {

// CommandLineToArgvW returns the array and its strings as one block, which LocalFree releases.
void FreeLocal(wchar_t** memory) {
    LocalFree(memory);
}
using ArgumentList = lumaro::UniqueHandle<wchar_t**, &FreeLocal>;

// The length of the text's part that ends with a whole UTF-8 character.
size_t WholeCharactersLength(const std::string& text) {
    size_t end = text.size();
    // Three bytes back are enough, as a cut character lacks at least one of its four. For E2 82
    // the lead E2 is found at back 2 and needs 3 bytes, so both wait. If no lead turns up, nothing
    // is held back.
    for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = uint8_t(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80) {
            continue;  // a continuation byte: look further back for its lead
        }
        const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        end = length > back ? text.size() - back : text.size();
        break;
    }
    return end;
}

// A console shows UTF-16 text whatever its code page; lines go out whole, a
// character cut between two writes waits for its rest.
class ConsoleBuffer : public std::streambuf {
  public:
    // rdbuf(this) installs this buffer and returns the old one, which the destructor puts back
    // after a last Flush.
    ConsoleBuffer(std::ostream& stream, HANDLE console)
        : stream_(stream), console_(console), previous_(stream.rdbuf(this)) {}
    ~ConsoleBuffer() override {
        Flush();
        stream_.rdbuf(previous_);
    }
    ConsoleBuffer(const ConsoleBuffer&) = delete;
    ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

  protected:
    // No put area is ever set, so single characters arrive here one by one.
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            pending_ += traits_type::to_char_type(c);
            if (c == '\n') {
                Flush();
            }
        }
        return traits_type::not_eof(c);
    }
    // A newline anywhere sends all pending text, including what follows it. Text without one waits
    // for a later newline or for sync, which std::flush calls.
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        pending_.append(text, size_t(count));
        if (std::memchr(text, '\n', size_t(count)) != nullptr) {
            Flush();
        }
        return count;
    }
    int sync() override {
        Flush();
        return 0;
    }

  private:
    void Flush() {
        const size_t whole = WholeCharactersLength(pending_);
        const std::wstring wide = lumaro::Utf16Of(std::string_view(pending_).substr(0, whole));
        DWORD written = 0;
        if (!wide.empty()) {
            WriteConsoleW(console_, wide.data(), DWORD(wide.size()), &written, nullptr);
        }
        // The bytes of a cut character stay at the front, where the next write completes them.
        pending_.erase(0, whole);
    }

    std::ostream& stream_;
    HANDLE console_;
    std::streambuf* previous_;
    std::string pending_;
};

// The stream's text goes to the console through WriteConsoleW when the handle
// is one; the buffer lives until the program ends.
void ShowInConsole(std::ostream& stream, DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    // GetConsoleMode fails for a file or pipe, so redirected output keeps its own buffer and its
    // UTF-8 bytes.
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0) {
        // Text already in the old buffer must go out first to keep the order.
        stream.flush();
        static std::vector<std::unique_ptr<ConsoleBuffer>> buffers;
        buffers.push_back(std::make_unique<ConsoleBuffer>(stream, handle));
    }
}

}  // namespace

std::vector<std::string> CommandLineArguments(int /*argc*/, char** /*argv*/) {
    int count = 0;
    const ArgumentList wide(CommandLineToArgvW(GetCommandLineW(), &count));
    std::vector<std::string> args;
    // Starts at 1 to skip the program's name; if the split failed, wide is empty and so is the
    // result.
    for (int i = 1; wide && i < count; ++i) {
        args.push_back(lumaro::Utf8Of(wide.Get()[i]));
    }
    return args;
}

void ShowUnicodeInConsoles() {
    ShowInConsole(std::cout, STD_OUTPUT_HANDLE);
    ShowInConsole(std::cerr, STD_ERROR_HANDLE);
}

FileHandle OpenToAsk(const std::string& path, bool reparse) {
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened, and NamedPathOf asks about
    // folders. With reparse, a link itself is opened instead of its target.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (reparse ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    return FileHandle(CreateFileW(lumaro::WidePath(path).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, flags, nullptr));
}

std::string FinalPathOf(HANDLE file) {
    constexpr DWORD kLongest = 32768;  // the longest path Windows has
    std::wstring path(kLongest, L'\0');
    const DWORD length = file == INVALID_HANDLE_VALUE
                             ? 0
                             : GetFinalPathNameByHandleW(file, path.data(), kLongest, 0);
    // Zero means failure; a length of kLongest or more means the path did not fit.
    if (length == 0 || length >= kLongest) {
        return {};
    }
    const std::string final = lumaro::Utf8Of(std::wstring_view(path.data(), length));
    // The UNC form is tested first because the shorter prefix matches it too: \\?\UNC\server\share
    // has to become \\server\share, not UNC\server\share.
    if (final.rfind("\\\\?\\UNC\\", 0) == 0) {
        return "\\\\" + final.substr(8);
    }
    return final.rfind("\\\\?\\", 0) == 0 ? final.substr(4) : final;
}

namespace {

struct FileIdentity {
    bool known = false;
    BY_HANDLE_FILE_INFORMATION info{};
};

// Opened without any access right, only to ask which file it is.
FileIdentity IdentityOf(const std::string& path) {
    FileIdentity identity;
    const FileHandle handle = OpenToAsk(path, false);
    identity.known = handle && GetFileInformationByHandle(handle.Get(), &identity.info) != 0;
    return identity;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
    const FileIdentity first = IdentityOf(a);
    const FileIdentity second = IdentityOf(b);
    // Two paths that cannot be opened never count as the same file.
    return first.known && second.known &&
           first.info.dwVolumeSerialNumber == second.info.dwVolumeSerialNumber &&
           first.info.nFileIndexHigh == second.info.nFileIndexHigh &&
           first.info.nFileIndexLow == second.info.nFileIndexLow;
}

bool StderrIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}

PathKind KindOfPath(const std::string& path) {
    if (lumaro::IsReservedDeviceName(path)) {
        return PathKind::Special;  // asked before any look at it, which reaches the device
    }
    const DWORD attributes = GetFileAttributesW(lumaro::WidePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return PathKind::Missing;
    }
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
        return PathKind::Special;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File;
}

std::string ListTextAsUtf8(const std::string& text) {
    return pictavia::AnsiToUtf8(text);
}

// GetFullPathNameW also takes out "." and ".." parts, also beyond MAX_PATH.
std::string FullPathOf(const std::string& path) {
    const std::wstring full = lumaro::FullWidePath(lumaro::Utf16Of(path));
    return full.empty() ? path : lumaro::Utf8Of(full);
}

bool SamePathText(const std::string& a, const std::string& b) {
    // Compared by ordinal value with case ignored, so the user's language has no effect.
    const std::wstring first = lumaro::Utf16Of(a);
    const std::wstring second = lumaro::Utf16Of(b);
    return CompareStringOrdinal(first.data(), int(first.size()), second.data(), int(second.size()),
                                TRUE) == CSTR_EQUAL;
}

std::string NamedPathOf(const std::string& path) {
    const std::string full = FullPathOf(path);
    const size_t cut = full.find_last_of('\\');
    if (cut == std::string::npos || cut + 1 == full.size()) {
        return full;
    }
    // The separator stays on, because "C:" alone would mean the current folder of that drive. The
    // temporary handle remains open until FinalPathOf returns.
    const std::string folder = FinalPathOf(OpenToAsk(full.substr(0, cut + 1), false).Get());
    if (folder.empty()) {
        return full;
    }
    // A drive root already ends with a separator, other folders do not.
    return folder + (folder.back() == '\\' ? "" : "\\") + full.substr(cut + 1);
}

std::string RealPathOf(const std::string& path) {
    const std::string named = NamedPathOf(path);
    const std::string existing = FinalPathOf(OpenToAsk(named, false).Get());
    // When only upper and lower case differ, the spelling as given is kept; a different path means
    // a link was followed.
    return existing.empty() || SamePathText(existing, named) ? named : existing;
}

void KeepPictureMemoryForReuse() {}

void OpenWithDefaultViewer(const std::string& path) {
    ShellExecuteW(nullptr, L"open", lumaro::WidePath(path).c_str(), nullptr, nullptr, SW_SHOW);
}

}  // namespace cli

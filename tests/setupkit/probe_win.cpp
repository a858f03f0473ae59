// Stands in for a product file marked "EXEC!": when the shell opens it, it writes
// opened.txt beside itself: "started <ns>", the moment its process was created (the
// shell creates it inside the open call) in nanoseconds since 1970, then the files
// present in the user's Start-menu programs folder.

#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

void ListFiles(const std::string& folder, const std::string& prefix, std::ofstream& out) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            ListFiles(folder + "\\" + name, prefix + name + "\\", out);
        } else {
            out << prefix << name << "\n";
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

}  // namespace

uint64_t ProcessStartNanoseconds() {
    FILETIME created{}, exited{}, kernel{}, user{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const uint64_t ticks = (uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime;
    return (ticks - 116444736000000000ull) * 100;  // 100 ns ticks since 1601
}

int main() {
    const uint64_t started = ProcessStartNanoseconds();
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string folder = self;
    folder = folder.substr(0, folder.find_last_of('\\') + 1);
    char programs[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, programs);
    std::ofstream out(folder + "opened.txt");
    out << "started " << started << "\n";
    ListFiles(programs, "", out);
    return 0;
}

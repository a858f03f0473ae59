// Writes a shell link by the file format's layout, as someone crafting one would: its
// location path exactly as given (no "." or ".." step taken, any length), and, when a
// second path is given, an item list the shell itself makes for that existing file.
//   setupkit_craftlink OUT.lnk LOCATION-PATH [ITEM-LIST-TARGET]

#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Put16(std::string& b, uint32_t v) {
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}

void Put32(std::string& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

std::wstring Wide(const char* text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(size_t(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    return wide;
}

// A location with a fixed-drive volume and the path as its local path; no suffix.
std::string Location(const std::string& path) {
    constexpr uint32_t kHeader = 0x1C, kVolumeSize = 0x11;
    const uint32_t local = kHeader + kVolumeSize;
    const uint32_t suffix = local + uint32_t(path.size()) + 1;
    std::string b;
    Put32(b, suffix + 1);
    Put32(b, kHeader);
    Put32(b, 1);  // a volume and a local path
    Put32(b, kHeader);
    Put32(b, local);
    Put32(b, 0);
    Put32(b, suffix);
    Put32(b, kVolumeSize);
    Put32(b, DRIVE_FIXED);
    Put32(b, 0);
    Put32(b, 0x10);
    b += '\0';
    b += path;
    b += '\0';
    b += '\0';
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr,
                     "usage: setupkit_craftlink OUT.lnk LOCATION-PATH [ITEM-LIST-TARGET]\n");
        return 2;
    }
    std::string items;
    if (argc == 4) {
        PIDLIST_ABSOLUTE list = ILCreateFromPathW(Wide(argv[3]).c_str());
        if (list == nullptr) {
            std::fprintf(stderr, "the shell makes no item list for %s\n", argv[3]);
            return 1;
        }
        items.assign(reinterpret_cast<const char*>(list), ILGetSize(list));
        ILFree(list);
    }
    std::string link;
    Put32(link, 0x4C);
    const unsigned char shellLink[] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0,
                                       0xC0, 0,    0,    0, 0, 0, 0, 0x46};
    link.append(reinterpret_cast<const char*>(shellLink), sizeof shellLink);
    Put32(link, (items.empty() ? 0 : 0x1) | 0x2);  // item list, location
    Put32(link, FILE_ATTRIBUTE_NORMAL);
    link.append(3 * 8 + 4 + 4, '\0');  // times, size, icon
    Put32(link, SW_SHOWNORMAL);
    link.append(2 + 2 + 4 + 4, '\0');  // hot key, reserved
    if (!items.empty()) {
        Put16(link, uint32_t(items.size()));
        link += items;
    }
    link += Location(argv[2]);
    Put32(link, 0);  // no extra data
    std::ofstream out(argv[1], std::ios::binary);
    out << link;
    return out.good() ? 0 : 1;
}

// setupkit.exe: installs the product that Install.log beside it describes.

#include <windows.h>

#include <string>

#include "app_win.h"
#include "registry_win.h"

namespace {

// The folder of the program file, up to and including its last backslash.
std::string InstallerFolder() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.find_last_of('\\') + 1);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const setupkit::WinRegistry registry;
    return setupkit::RunSetup(instance, InstallerFolder(), registry);
}

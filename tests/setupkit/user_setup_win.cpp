// setupkit as a user without administrative rights runs it: the machine-wide key does not
// open with all access, so the run takes the per-user mode. Wine grants every user all
// access, so the end-to-end test of that mode starts this program instead of setupkit.exe.

#include <windows.h>

#include <string>

#include "app_win.h"
#include "registry_win.h"

namespace {

class UserRegistry : public setupkit::Registry {
  public:
    std::unique_ptr<setupkit::RegistryKey> OpenKey(setupkit::RegistryRoot root,
                                                   const std::string& path) const override {
        if (root == setupkit::RegistryRoot::LocalMachine) {
            return nullptr;
        }
        return real_.OpenKey(root, path);
    }

  private:
    setupkit::WinRegistry real_;
};

std::string InstallerFolder() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string text(path, length < MAX_PATH ? length : 0);
    return text.substr(0, text.find_last_of('\\') + 1);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const UserRegistry registry;
    return setupkit::RunSetup(instance, InstallerFolder(), registry);
}

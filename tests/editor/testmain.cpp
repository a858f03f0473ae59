// The test program's start: under Wine the windows go to a desktop of their
// own, drawn by Wine itself, so that no X window manager is waited for when
// windows come and go. On Windows the ordinary desktop is used.

#include <windows.h>

#include <gtest/gtest.h>

namespace {

bool RunningUnderWine() {
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

void UseOwnDesktop() {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    constexpr char kSize[] = "1024x768";
    RegSetValueExA(key, "pictavia-tests", 0, REG_SZ, reinterpret_cast<const BYTE*>(kSize),
                   sizeof kSize);
    RegCloseKey(key);
    HDESK desktop = CreateDesktopA("pictavia-tests", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (desktop != nullptr) {
        SetThreadDesktop(desktop);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (RunningUnderWine()) {
        UseOwnDesktop();
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

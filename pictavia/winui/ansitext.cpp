#include "winui/ansitext.h"

#include <windows.h>

namespace winui {

std::wstring WideText(const std::string& ansi) {
    if (ansi.empty()) {
        return {};
    }
    const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), nullptr, 0);
    std::wstring wide(size_t(length > 0 ? length : 0), L'\0');
    if (length > 0) {
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), wide.data(), length);
    }
    return wide;
}

bool AnsiText(const std::wstring& wide, std::string& ansi) {
    ansi.clear();
    if (wide.empty()) {
        return true;
    }
    BOOL usedDefault = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                                           int(wide.size()), nullptr, 0, nullptr, &usedDefault);
    if (length <= 0) {
        return false;
    }
    ansi.assign(size_t(length), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), int(wide.size()), ansi.data(),
                        length, nullptr, &usedDefault);
    return usedDefault == FALSE;
}

}  // namespace winui

#include "winui/ansitext.h"

#include <windows.h>

#include "lumaro/widename_win.h"

namespace winui {

std::wstring WideText(const std::string& utf8) {
    return lumaro::Utf16Of(utf8);
}

std::string Utf8Text(const std::wstring& wide) {
    return lumaro::Utf8Of(wide);
}

std::string Utf8FromAnsi(const std::string& ansi) {
    return lumaro::Utf8Of(lumaro::Utf16OfCodePage(ansi, CP_ACP));
}

}  // namespace winui

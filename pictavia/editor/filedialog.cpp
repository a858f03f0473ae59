/*
 * Fills a zeroed OPENFILENAMEW that keeps bare pointers to filter, file and defaultExtension, so
 * all three must stay alive and file must not be resized until the dialog ends.
 */
#include "editor/filedialog.h"

namespace pictavia {

OPENFILENAMEW FileDialog(HWND owner, const wchar_t* filter, std::vector<wchar_t>& file,
                         const wchar_t* defaultExtension, DWORD flags) {
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = DWORD(file.size());
    ofn.lpstrDefExt = defaultExtension;
    ofn.Flags = flags | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
    return ofn;
}

}  // namespace pictavia

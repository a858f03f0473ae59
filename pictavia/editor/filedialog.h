#pragma once
// The one set-up of the editor's file dialogs (projects, pictures, exports).

#include <windows.h>
#include <commdlg.h>

#include <vector>

namespace pictavia {

// A dialog in UTF-16, so that every name arrives intact whatever the ANSI code
// page holds; resizable, Explorer style, without the read-only box. file is the
// name's buffer (preset or empty); defaultExtension may be null.
OPENFILENAMEW FileDialog(HWND owner, const wchar_t* filter, std::vector<wchar_t>& file,
                         const wchar_t* defaultExtension, DWORD flags);

}  // namespace pictavia

// Files and folders dropped from the file manager: added where they are dropped.

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "document/defaulttext.h"
#include "editor/MainUnit.h"
#include "editor/picturespage.h"
#include "winui/ansitext.h"
#include "winui/seam.h"

namespace pictavia {
namespace {

// The extensions that the add dialog's "All pictures" offers.
constexpr const wchar_t* kPictureExtensions[] = {L".bmp", L".dib", L".gif", L".iff",
                                                 L".jif", L".jpg", L".lbm", L".pcx",
                                                 L".rle", L".tga", L".tif", L".png"};

bool IsPictureName(const std::wstring& name) {
    // The last dot decides, so "trip.old.JPG" is judged by ".JPG", and a name without a dot is no
    // picture. Case does not matter.
    const size_t dot = name.find_last_of(L'.');
    if (dot == std::wstring::npos) {
        return false;
    }
    const std::wstring ext = name.substr(dot);
    return std::any_of(std::begin(kPictureExtensions), std::end(kPictureExtensions),
                       [&](const wchar_t* known) { return lstrcmpiW(ext.c_str(), known) == 0; });
}

// A folder's pictures (not its subfolders'), in name order.
std::vector<std::wstring> FolderPictures(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    // A folder that cannot be listed adds nothing, and there is no handle to close.
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            IsPictureName(found.cFileName)) {
            names.emplace_back(found.cFileName);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // The search promises no order, so the bare names are sorted first and get their folder
    // afterwards.
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return lstrcmpiW(a.c_str(), b.c_str()) < 0;
    });
    for (std::wstring& name : names) {
        name = folder + L"\\" + name;
    }
    return names;
}

// The dropped paths, folders opened, each file once (names compared as Windows does).
std::vector<std::wstring> DroppedFiles(HDROP drop) {
    std::vector<std::wstring> files;
    // Upper-case keys of the files taken so far; the list itself keeps the spelling and place of a
    // path's first appearance.
    std::set<std::wstring> seen;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The first call gives the length without the closing null, the second needs room for it:
        // a path of 8 characters gets a buffer of 9 and is cut back to 8.
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), UINT(path.size())));
        // A path whose attributes cannot be read goes on as a file. Only a folder's contents are
        // filtered by extension here.
        const DWORD attributes = GetFileAttributesW(path.c_str());
        const bool folder =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        for (std::wstring& file : folder ? FolderPictures(path) : std::vector<std::wstring>{path}) {
            std::wstring key = file;
            CharUpperW(key.data());
            if (seen.insert(key).second) {
                files.push_back(std::move(file));
            }
        }
    }
    return files;
}

}  // namespace

// Point and paths are read first, because DragFinish frees the drop; it comes before the rule is
// asked, so that a refused drop is freed too.
void TPicturesPage::FilesDropped(HDROP drop) {
    POINT at{};
    DragQueryPoint(drop, &at);
    const std::vector<std::wstring> files = DroppedFiles(drop);
    DragFinish(drop);
    if (!Ctx.Available(TCommand::DropFiles)) {
        return;
    }
    // The grid is asked for a place only while its page is in front; a negative answer puts the
    // files after the last picture.
    const int32_t onGrid =
        Ctx.Tabs.ActivePageIndex() == kPicturesPage ? Thumbs.DropIndexAt(Ctx.Frame, at) : -1;
    AddPictureFiles(files, onGrid >= 0 ? onGrid : Doc.Count());
}

}  // namespace pictavia

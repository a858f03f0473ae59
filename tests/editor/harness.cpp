/*
 * Plays the user for tests of the real editor window. EditorTest posts or sends window messages
 * and then runs PumpMessages, which hands queued messages to the form's own filter first, so a
 * helper returns once the queue is empty. DialogScript stands in for message boxes, file dialogs
 * and menus through hooks: it records what was shown and takes the next queued answer, so answers
 * must be queued before the action that needs them. Grid positions are given in the grid's
 * unscrolled content and shifted by the scroll position before they go into a message.
 */
#include "harness.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "document/gridgeometry.h"
#include "editor/thumbmaker.h"
#include "winui/seam.h"

namespace edtest {
namespace {

// With length -1 the system counts the terminating NUL in the size, so it is taken off again; with
// an explicit length nothing is removed. A failed conversion reports 0 and gives an empty string.
std::string Utf8(const wchar_t* text, int length = -1) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(size_t(std::max(size, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
    if (length < 0 && !result.empty()) {
        result.pop_back();  // the NUL
    }
    return result;
}

// The length is passed explicitly, so NULs inside the text survive and none is added at the end.
// FillFiles depends on this for its list of names.
std::wstring Wide(const std::string& utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring result(size_t(std::max(size, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), result.data(), size);
    return result;
}

// Must run before FillFiles, which writes the answer into the same lpstrFile buffer; PresetFile is
// then still the name the program offered.
FileDialogCall Record(const OPENFILENAMEW& ofn) {
    std::string filter;
    // The filter is a row of NUL-terminated strings closed by an empty one. Each step skips a
    // string and its NUL, so "Pictures", "*.bmp" becomes "Pictures|*.bmp".
    for (const wchar_t* p = ofn.lpstrFilter; p != nullptr && *p != L'\0'; p += wcslen(p) + 1) {
        filter += std::string(filter.empty() ? "" : "|") + Utf8(p);
    }
    return FileDialogCall{filter, ofn.lpstrDefExt != nullptr ? Utf8(ofn.lpstrDefExt) : "",
                          ofn.Flags, ofn.lpstrFile != nullptr ? Utf8(ofn.lpstrFile) : ""};
}

// The dialog's answer as the system gives it: one full path, or with several
// files the folder followed by the names. The test's names are UTF-8.
bool FillFiles(OPENFILENAMEW& ofn, const std::vector<std::string>& files) {
    std::string buffer;
    // files must not be empty, since front() is read on either path; both callers make sure of it.
    if (files.size() == 1) {
        buffer = files.front();
    } else {
        // The folder is taken from the first file alone, so the files of one answer must share it.
        // "C:\p\a.bmp" and "C:\p\b.bmp" become "C:\p", "a.bmp", "b.bmp", each closed by a NUL.
        const std::string folder = files.front().substr(0, files.front().find_last_of("\\/"));
        buffer = folder;
        for (const std::string& file : files) {
            buffer += '\0' + file.substr(file.find_last_of("\\/") + 1);
        }
    }
    // One NUL ends the last name and the second ends the list. Both are counted in the size
    // compared with nMaxFile below.
    buffer.append(2, '\0');
    const std::wstring wide = Wide(buffer);
    // An answer too long for the program's buffer is not cut short: nothing is written and the
    // dialog counts as cancelled.
    if (wide.size() > ofn.nMaxFile) {
        return false;
    }
    std::memcpy(ofn.lpstrFile, wide.data(), wide.size() * sizeof(wchar_t));
    return true;
}

// Wine's ntdll exports this function and the one of Windows does not. The module is loaded in
// every process, so asking for its handle is enough.
bool RunningUnderWine() {
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

}  // namespace

// Call this before the thread creates a window: SetThreadDesktop fails for a thread that already
// has windows or hooks.
void UseOwnDesktopUnderWine() {
    if (!RunningUnderWine()) {
        return;
    }
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    // 1024 x 768 at 96 DPI; a display of more DPI has as many more pixels, so
    // that the window scaled to it still fits.
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    ReleaseDC(nullptr, screen);
    // At 144 DPI this gives "1536x1152". A DPI below 96 is raised to 96, so the desktop is never
    // smaller than 1024x768.
    const std::string size = std::to_string(MulDiv(1024, std::max(dpi, 96), 96)) + "x" +
                             std::to_string(MulDiv(768, std::max(dpi, 96), 96));
    RegSetValueExA(key, "pictavia-tests", 0, REG_SZ, reinterpret_cast<const BYTE*>(size.c_str()),
                   DWORD(size.size() + 1));
    RegCloseKey(key);
    HDESK desktop = CreateDesktopA("pictavia-tests", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (desktop != nullptr) {
        SetThreadDesktop(desktop);
    }
}

// The hooks capture this object's address, which is why the class can't be copied. They record the
// call before looking for an answer, so a dialog that was not expected still shows up in the
// lists.
DialogScript::DialogScript() {
    winui::SetMessageBoxHook([this](HWND, const char* text, const char* caption, UINT type) {
        Boxes.push_back(ShownBox{text, caption != nullptr ? caption : "<default>", type});
        if (BoxAnswers.empty()) {
            return IDOK;
        }
        const int answer = BoxAnswers.front();
        BoxAnswers.pop_front();
        return answer;
    });
    // Both open dialogs (the project's and the pictures') take the next answer.
    winui::SetOpenDialogHook([this](OPENFILENAMEW& ofn) {
        OpenCalls.push_back(Record(ofn));
        if (OpenAnswers.empty()) {
            return false;
        }
        // Copied, not referenced, because pop_front destroys the element.
        const std::vector<std::string> files = OpenAnswers.front();
        OpenAnswers.pop_front();
        // The test for an empty list makes it a cancel and also keeps FillFiles from reading a
        // first file that isn't there.
        return !files.empty() && FillFiles(ofn, files);
    });
    winui::SetSaveDialogHook([this](OPENFILENAMEW& ofn) {
        SaveCalls.push_back(Record(ofn));
        if (SaveAnswers.empty()) {
            return false;
        }
        const std::string file = SaveAnswers.front();
        SaveAnswers.pop_front();
        if (SaveFilterIndex != 0) {
            ofn.nFilterIndex = SaveFilterIndex;
        }
        return !file.empty() && FillFiles(ofn, {file});
    });
    winui::SetShellOpenHook([this](HWND, const char* file, int) { ShellOpens.emplace_back(file); });
    winui::SetPopupMenuHook([this](const std::vector<winui::TMenuItem>& items) {
        Menus.push_back(items);
        if (MenuAnswers.empty()) {
            // 0 is no command: the menu was closed without a choice.
            return UINT(0);
        }
        const UINT answer = MenuAnswers.front();
        MenuAnswers.pop_front();
        return answer;
    });
}

// Takes the hooks out while the lists they write to still exist.
DialogScript::~DialogScript() {
    winui::SetMessageBoxHook({});
    winui::SetOpenDialogHook({});
    winui::SetSaveDialogHook({});
    winui::SetShellOpenHook({});
    winui::SetPopupMenuHook({});
}

HDROP MakeDrop(POINT at, const std::vector<std::string>& paths) {
    std::wstring list;
    for (const std::string& path : paths) {
        list += Wide(path) + L'\0';
    }
    // Each path already has its own NUL; this extra one is the empty string that ends the list.
    list += L'\0';
    // One block holds the header and, right behind it, the paths. pFiles is the offset from the
    // block's start to the first path.
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->pt = at;
    header->fNC = FALSE;
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<BYTE*>(header) + sizeof(DROPFILES), list.data(),
                list.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

std::string PicturePath(const char* name) {
    return std::string(EDITOR_PICTURES) + "/" + name;
}

// Works inside a running test only, as the folder is named after it, for example
// "HistoryTest.SomeCase". What an earlier run left there is deleted first, so a second call in the
// same test also empties the folder.
std::filesystem::path ScratchFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto folder = std::filesystem::path(PICTAVIA_TEST_TMP) / "editor" /
                  (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Returns when the queue is empty instead of waiting, and also handles messages posted while it
// runs. A message the filter takes is not translated, so no WM_CHAR comes from it.
void PumpMessages(pictavia::TMainForm& form) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!form.PreTranslateMessage(msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

void EditorTest::SetUp() {
    // A static local, so the common controls are registered once per process, however many tests
    // run.
    static const bool controls = [] {
        INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        return InitCommonControlsEx(&init) != FALSE;
    }();
    ASSERT_TRUE(controls);
    Form = std::make_unique<pictavia::TMainForm>(Args());
    ASSERT_NE(Form->Handle(), nullptr);
    ShowWindow(Form->Handle(), SW_SHOW);
    SetForegroundWindow(Form->Handle());
    UpdateWindow(Form->Handle());
    Pump();
}

// Pump can't be used here because it needs the form. The queue is drained so that leftover
// messages don't reach the next test; a test may already have reset Form itself.
void EditorTest::TearDown() {
    Form.reset();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&msg);
    }
}

// BM_CLICK is sent, not posted: the button's command, with its dialogs, has run before
// SendMessageA returns.
void EditorTest::Click(HWND button) {
    SendMessageA(button, BM_CLICK, 0, 0);
    Pump();
}

void EditorTest::ClickTab(int page) {
    HWND tab = View().Pages().Handle();
    RECT item{};
    SendMessageA(tab, TCM_GETITEMRECT, WPARAM(page), reinterpret_cast<LPARAM>(&item));
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    PostMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(tab, WM_LBUTTONUP, 0, at);
    Pump();
}

// Posted so that the keys pass the form's filter, where a sent message would go straight to the
// window. In the key-up value the two top bits say that the key was down and is being released.
void EditorTest::Key(HWND target, WPARAM key) {
    SetFocus(target);
    PostMessageA(target, WM_KEYDOWN, key, 1);
    PostMessageA(target, WM_KEYUP, key, LPARAM(0xC0000001));
    Pump();
}

void EditorTest::CtrlKey(HWND target, WPARAM key) {
    HoldKey(VK_CONTROL, [&] { Key(target, key); });
}

// Sets the down bit (0x80) in this thread's key table, where GetKeyState looks. run must pump its
// own messages before it returns, since the key is up again afterwards.
void EditorTest::HoldKey(int key, const std::function<void()>& run) {
    if (key == 0) {
        run();
        return;
    }
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[key] = 0x80;
    SetKeyboardState(keys);
    run();
    keys[key] = 0;
    SetKeyboardState(keys);
}

// A point at y 500 with the grid scrolled down by 300 is sent as y 200. Moves carry MK_LBUTTON and
// so count as dragging; a release carries no button.
void EditorTest::MouseInGrid(UINT msg, int x, int y) {
    PostMessageA(View().Grid().Box(), msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                 MAKELPARAM(x - View().Grid().Scroller().HorzPosition(),
                            y - View().Grid().Scroller().VertPosition()));
    Pump();
}

// The columns are worked out from the paint box's present width, so a centre kept from before a
// resize may belong to another cell.
POINT EditorTest::CellCenter(int32_t index) const {
    const pictavia::grid::CellSize& size = View().Grid().Cell();
    const int columns = pictavia::grid::Columns(View().Grid().Scroller().PaintBoxWidth(), size);
    const pictavia::grid::Point cell = pictavia::grid::CellOrigin(index, columns, size);
    return POINT{cell.X + size.Width / 2, cell.Y + size.Height / 2};
}

void EditorTest::PressCell(int32_t index, int key) {
    const POINT at = CellCenter(index);
    HoldKey(key, [&] { GridPress(at.x, at.y); });
}

std::string EditorTest::Title() const {
    wchar_t text[256] = {};
    // The text the title bar shows: GetWindowTextW would ask the ANSI window,
    // which answers in its code page.
    InternalGetWindowText(Form->Handle(), text, 256);
    return Utf8(text);
}

// Sends bytes as characters, without key-down messages. The cast keeps a byte above 127 from
// turning into a negative value.
void EditorTest::Type(HWND target, const std::string& text) {
    SetFocus(target);
    for (char c : text) {
        PostMessageA(target, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
    }
    Pump();
}

void EditorTest::PasteCaption(const std::string& utf8) {
    const HWND box = View().Control(pictavia::IdMemo1);
    SendMessageW(box, EM_SETSEL, 0, -1);
    // The converted text is a temporary that lives until the end of this statement, which is long
    // enough because SendMessageW waits for the box.
    SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Wide(utf8).c_str()));
    Pump();
}

// The message carries no key flags, so a Ctrl or Shift held by PressCell shows in the thread's key
// state alone.
void EditorTest::GridPress(int x, int y, UINT button) {
    HWND box = View().Grid().Box();
    const LPARAM at = MAKELPARAM(x - View().Grid().Scroller().HorzPosition(),
                                 y - View().Grid().Scroller().VertPosition());
    PostMessageA(box, button, 0, at);
    PostMessageA(box, button + 1, 0, at);  // the matching button-up message
    Pump();
}

// The order Windows uses: the second press arrives as WM_LBUTTONDBLCLK in place of another
// button-down.
void EditorTest::GridDoubleClick(int x, int y) {
    HWND box = View().Grid().Box();
    const LPARAM at = MAKELPARAM(x - View().Grid().Scroller().HorzPosition(),
                                 y - View().Grid().Scroller().VertPosition());
    PostMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(box, WM_LBUTTONUP, 0, at);
    PostMessageA(box, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageA(box, WM_LBUTTONUP, 0, at);
    Pump();
}

void EditorTest::Wheel(HWND target, int delta) {
    // As the system sends it: to the focus window, with the pointer over the target.
    RECT r;
    GetWindowRect(target, &r);
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    HWND focus = GetFocus() != nullptr ? GetFocus() : Form->Handle();
    // The position is in screen coordinates, unlike that of the other mouse messages. Going
    // through short keeps the sign: -120 travels as 0xFF88.
    PostMessageA(focus, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(delta))), at);
    Pump();
}

// 12000 rounds of 5 ms make 60 s, plus the time spent pumping. The handle is tested first because
// the window may close while the export runs.
void EditorTest::WaitForExport() {
    for (int round = 0; round < 12000 && Form->Handle() != nullptr && Form->Exporting(); ++round) {
        Pump();
        Sleep(5);
    }
    ASSERT_FALSE(Form->Handle() != nullptr && Form->Exporting())
        << "export still running after 60 s";
}

void EditorTest::WaitForThumbnails() {
    for (int round = 0; round < 2000; ++round) {
        Pump();
        // No thumbnail maker counts as finished. The state is asked again after another pump
        // because painting can request further thumbnails.
        if (View().Grid().Thumbnails() == nullptr || !View().Grid().Thumbnails()->Busy()) {
            Pump();  // the paint that follows the last thumbnail
            if (View().Grid().Thumbnails() == nullptr || !View().Grid().Thumbnails()->Busy()) {
                return;
            }
        }
        Sleep(5);
    }
    ADD_FAILURE() << "thumbnails still being made after 10 s";
}

void EditorTest::AddPictures(const std::vector<std::string>& paths) {
    // Queued before the click, which opens the dialog and returns after it is done. Answers still
    // waiting from earlier are used first.
    Dialogs.OpenAnswers.push_back(paths);
    Click(View().Control(pictavia::IdNewFotoBtn));
}

void EditorTest::AddEntries(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        // Goes past the form's add command, so the grid has to be told to repaint.
        View().Doc().AppendEntry(name.c_str(), nullptr);
    }
    View().Pictures().RepaintGrid();
    Pump();
}

std::vector<std::string> EditorTest::FileNames() const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < View().Doc().Count(); ++i) {
        names.emplace_back(View().Doc().Entry(i)->FileName);
    }
    return names;
}

std::vector<std::string> EditorTest::Captions() const {
    std::vector<std::string> captions;
    for (int32_t i = 0; i < View().Doc().Count(); ++i) {
        const char* caption = View().Doc().Entry(i)->Caption;
        // Keeps a null caption apart from an empty one, which comes back as "".
        captions.emplace_back(caption != nullptr ? caption : "<null>");
    }
    return captions;
}

std::string EditorTest::StatusText() const {
    return View().StatusBar().PanelText(0);
}
std::string EditorTest::LabelText() const {
    return winui::WindowText(View().CaptionLabel());
}
std::string EditorTest::MemoText() const {
    return winui::WindowText(View().Control(pictavia::IdMemo1));
}

// Reads what has been painted, so pump first. A point scrolled out of view gives CLR_INVALID.
COLORREF EditorTest::GridPixel(int x, int y) const {
    HWND box = View().Grid().Box();
    HDC dc = GetDC(box);
    const COLORREF pixel = GetPixel(dc, x - View().Grid().Scroller().HorzPosition(),
                                    y - View().Grid().Scroller().VertPosition());
    ReleaseDC(box, dc);
    return pixel;
}

}  // namespace edtest

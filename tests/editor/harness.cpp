#include "harness.h"

#include <commctrl.h>

#include <cstring>

#include "winui/seam.h"

namespace edtest {
namespace {

std::string FilterText(const char* filter) {
    std::string text;
    for (const char* p = filter; p != nullptr && *p != '\0'; p += std::strlen(p) + 1) {
        text += std::string(text.empty() ? "" : "|") + p;
    }
    return text;
}

FileDialogCall Record(const OPENFILENAMEA& ofn) {
    return FileDialogCall{FilterText(ofn.lpstrFilter),
                          ofn.lpstrDefExt != nullptr ? ofn.lpstrDefExt : "", ofn.Flags,
                          ofn.lpstrFile != nullptr ? ofn.lpstrFile : ""};
}

// The dialog's answer as the system gives it: one full path, or with several
// files the folder followed by the names.
bool FillFiles(OPENFILENAMEA& ofn, const std::vector<std::string>& files) {
    std::string buffer;
    if (files.size() == 1) {
        buffer = files.front();
    } else {
        const std::string folder = files.front().substr(0, files.front().find_last_of("\\/"));
        buffer = folder;
        for (const std::string& file : files) {
            buffer += '\0' + file.substr(file.find_last_of("\\/") + 1);
        }
    }
    buffer.append(2, '\0');
    if (buffer.size() > ofn.nMaxFile) {
        return false;
    }
    std::memcpy(ofn.lpstrFile, buffer.data(), buffer.size());
    return true;
}

bool RunningUnderWine() {
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

}  // namespace

void UseOwnDesktopUnderWine() {
    if (!RunningUnderWine()) {
        return;
    }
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
    winui::SetOpenDialogHook([this](OPENFILENAMEA& ofn) {
        OpenCalls.push_back(Record(ofn));
        if (OpenAnswers.empty()) {
            return false;
        }
        const std::vector<std::string> files = OpenAnswers.front();
        OpenAnswers.pop_front();
        return !files.empty() && FillFiles(ofn, files);
    });
    winui::SetSaveDialogHook([this](OPENFILENAMEA& ofn) {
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
}

DialogScript::~DialogScript() {
    winui::SetMessageBoxHook({});
    winui::SetOpenDialogHook({});
    winui::SetSaveDialogHook({});
    winui::SetShellOpenHook({});
}

std::string PicturePath(const char* name) {
    return std::string(EDITOR_PICTURES) + "/" + name;
}

std::filesystem::path ScratchFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto folder = std::filesystem::path(PICTAVIA_TEST_TMP) / "editor" /
                  (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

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

void EditorTest::TearDown() {
    Form.reset();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&msg);
    }
}

void EditorTest::Click(HWND button) {
    SendMessageA(button, BM_CLICK, 0, 0);
    Pump();
}

void EditorTest::ClickTab(int page) {
    HWND tab = Form->PageControl1.Handle();
    RECT item{};
    SendMessageA(tab, TCM_GETITEMRECT, WPARAM(page), reinterpret_cast<LPARAM>(&item));
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    PostMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(tab, WM_LBUTTONUP, 0, at);
    Pump();
}

void EditorTest::Key(HWND target, WPARAM key) {
    SetFocus(target);
    PostMessageA(target, WM_KEYDOWN, key, 1);
    PostMessageA(target, WM_KEYUP, key, LPARAM(0xC0000001));
    Pump();
}

void EditorTest::Type(HWND target, const std::string& text) {
    SetFocus(target);
    for (char c : text) {
        PostMessageA(target, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
    }
    Pump();
}

void EditorTest::GridPress(int x, int y, UINT button) {
    HWND box = Form->ScrollBox1.Handle();
    const LPARAM at =
        MAKELPARAM(x - Form->ScrollBox1.HorzPosition(), y - Form->ScrollBox1.VertPosition());
    PostMessageA(box, button, 0, at);
    PostMessageA(box, button + 1, 0, at);  // the matching button-up message
    Pump();
}

void EditorTest::GridDoubleClick(int x, int y) {
    HWND box = Form->ScrollBox1.Handle();
    const LPARAM at =
        MAKELPARAM(x - Form->ScrollBox1.HorzPosition(), y - Form->ScrollBox1.VertPosition());
    PostMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(box, WM_LBUTTONUP, 0, at);
    PostMessageA(box, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageA(box, WM_LBUTTONUP, 0, at);
    Pump();
}

void EditorTest::Wheel(HWND target, int delta) {
    PostMessageA(target, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(delta))), 0);
    Pump();
}

void EditorTest::AddPictures(const std::vector<std::string>& paths) {
    Dialogs.OpenAnswers.push_back(paths);
    Click(Form->NewFotoBtn);
}

void EditorTest::AddEntries(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        Form->Doc.AppendEntry(name.c_str(), nullptr);
    }
    Form->RepaintGrid();
    Pump();
}

std::vector<std::string> EditorTest::FileNames() const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < Form->Doc.Count(); ++i) {
        names.emplace_back(Form->Doc.Entry(i)->FileName);
    }
    return names;
}

std::vector<std::string> EditorTest::Captions() const {
    std::vector<std::string> captions;
    for (int32_t i = 0; i < Form->Doc.Count(); ++i) {
        const char* caption = Form->Doc.Entry(i)->Caption;
        captions.emplace_back(caption != nullptr ? caption : "<null>");
    }
    return captions;
}

std::string EditorTest::StatusText() const {
    return Form->StatusBar1.PanelText(0);
}
std::string EditorTest::LabelText() const {
    return winui::WindowText(Form->Label1);
}
std::string EditorTest::MemoText() const {
    return winui::WindowText(Form->Memo1);
}

COLORREF EditorTest::GridPixel(int x, int y) const {
    HWND box = Form->ScrollBox1.Handle();
    HDC dc = GetDC(box);
    const COLORREF pixel =
        GetPixel(dc, x - Form->ScrollBox1.HorzPosition(), y - Form->ScrollBox1.VertPosition());
    ReleaseDC(box, dc);
    return pixel;
}

}  // namespace edtest

#include "controls_win.h"

#include "hooks_win.h"
#include "install_log.h"

namespace setupkit {

HWND CreateControl(HWND parent, const ControlPlan& plan, HFONT font) {
    HWND control = CreateWindowExA(plan.ExStyle, plan.ClassName, plan.Text.c_str(),
                                   WS_CHILD | plan.Style, plan.X, plan.Y, plan.Width, plan.Height,
                                   parent, nullptr, TheRun().Instance, nullptr);
    if (font) {
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    ShowWindow(control, SW_SHOW);
    UpdateWindow(control);
    return control;
}

bool RegisterSetupClass(const char* name, WNDPROC procedure) {
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = TheRun().Instance;
    windowClass.hIcon = LoadIconA(TheRun().Instance, "MAINICON");
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = TheRun().BackgroundBrush.Get();
    windowClass.lpszClassName = name;
    return RegisterClassA(&windowClass) != 0;
}

void ReportClassRegistrationFailure() {
    ShowMessageBox(nullptr, "Can not Register Class", nullptr, MB_ICONERROR | MB_TASKMODAL);
    PostQuitMessage(0);
}

GdiObject<HFONT> MakeSansSerifFont(int height, int weight) {
    return GdiObject<HFONT>(CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                                        VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"));
}

int ClientWidth(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client.right - client.left;
}

std::string ReadFieldText(HWND field) {
    char text[kMaxFolderText + 1] = {};
    int length = GetWindowTextA(field, text, sizeof text);
    return std::string(text, static_cast<std::size_t>(length > 0 ? length : 0));
}

LRESULT PaintStaticOn(HDC dc, HBRUSH brush) {
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(brush);
}

}  // namespace setupkit

/*
 * Creates the setup program's controls and keeps their places and fonts right when the DPI
 * changes. CreateControl records each control in the run's Placed list with its unscaled 96-DPI
 * rectangle; ApplyDpi walks that list to place the controls again and hand out new fonts, and
 * ForgetControlsOf takes a destroyed window's entries out. MakeRunFonts must run before controls
 * are created or window sizes computed, as both rely on what it leaves in the run.
 */
#include "controls_win.h"

#include <algorithm>

#include "hooks_win.h"
#include "install_log.h"

namespace setupkit {
namespace {

constexpr UINT kBaseDpi = 96;
constexpr int kTitleHeight = 18;  // the title font's cell height at 96 DPI

// A function of user32 that older systems lack: null there.
template <class Function>
Function User32Function(const char* name) {
    // No library is loaded or freed here: user32 is already part of a process that has windows.
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), name)));
}

// Falls back to 96 when no screen context can be had or it reports nothing usable.
UINT SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) {
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

// The system's message font at dpi. The per-DPI call exists only with wide characters.
LOGFONTW MessageFont(UINT dpi) {
    using ForDpi = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // Tried first because its height already fits dpi and needs no scaling.
    if (const auto forDpi = User32Function<ForDpi>("SystemParametersInfoForDpi");
        forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
        return metrics.lfMessageFont;
    }
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        // This call answers for the system's DPI, so the height is converted: -12 at a system DPI
        // of 96 becomes -18 for 144. The sign, which selects character height, survives.
        metrics.lfMessageFont.lfHeight = MulDiv(
            metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
        return metrics.lfMessageFont;
    }
    LOGFONTW font{};
    // Last resort when the system tells no font: 9 points, which is -12 at 96 DPI.
    font.lfHeight = -MulDiv(9, static_cast<int>(dpi), 72);
    font.lfWeight = FW_NORMAL;
    lstrcpynW(font.lfFaceName, L"Tahoma", LF_FACESIZE);
    return font;
}

HFONT FontFor(FontRole role) {
    const RunState& run = TheRun();
    return role == FontRole::Title    ? run.TitleFont.Get()
           : role == FontRole::Normal ? run.NormalFont.Get()
                                      : nullptr;
}

void Place(const PlacedControl& placed, UINT dpi) {
    // The rectangle's right and bottom hold width and height here, not edges, so all four numbers
    // can be scaled alike.
    const RECT& r = placed.At96;
    SetWindowPos(placed.Control, nullptr, Scaled(r.left, dpi), Scaled(r.top, dpi),
                 Scaled(r.right, dpi), Scaled(r.bottom, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
}

// A role without a font sends nothing, and the control keeps the one it has.
void GiveFont(const PlacedControl& placed, BOOL redraw) {
    if (HFONT font = FontFor(placed.Font)) {
        SendMessageA(placed.Control, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
    }
}

}  // namespace

UINT WindowDpi(HWND window) {
    using ForWindow = UINT(WINAPI*)(HWND);
    const auto forWindow = User32Function<ForWindow>("GetDpiForWindow");
    const UINT dpi = forWindow && window ? forWindow(window) : 0;
    return dpi > 0 ? dpi : SystemDpi();
}

// MulDiv rounds to the nearest whole number: 18 at 120 DPI is 22.5 and gives 23.
int Scaled(int value, UINT dpi) {
    return MulDiv(value, static_cast<int>(dpi), static_cast<int>(kBaseDpi));
}

void MakeRunFonts(UINT dpi) {
    RunState& run = TheRun();
    LOGFONTW font = MessageFont(dpi);
    font.lfWeight = FW_NORMAL;
    run.NormalFont = GdiObject<HFONT>(CreateFontIndirectW(&font));
    // The same description is reused for the title, so the normal font must be created before this
    // change. The positive height means the whole cell, unlike the negative one used for character
    // height.
    font.lfHeight = Scaled(kTitleHeight, dpi);
    font.lfWeight = FW_BOLD;
    run.TitleFont = GdiObject<HFONT>(CreateFontIndirectW(&font));
    // ScaledWindowSize takes its DPI from here, as it is called with no window to ask.
    run.FontDpi = dpi;
}

HWND CreateControl(HWND parent, const ControlPlan& plan, FontRole font) {
    const UINT dpi = WindowDpi(parent);
    // Keeps the plan's own numbers, not the scaled ones. Each DPI change then starts from the
    // 96-DPI values, and rounding errors don't add up.
    const PlacedControl placed{parent, nullptr, {plan.X, plan.Y, plan.Width, plan.Height}, font};
    HWND control =
        CreateWindowExA(plan.ExStyle, plan.ClassName, plan.Text.c_str(), WS_CHILD | plan.Style,
                        Scaled(plan.X, dpi), Scaled(plan.Y, dpi), Scaled(plan.Width, dpi),
                        Scaled(plan.Height, dpi), parent, nullptr, TheRun().Instance, nullptr);
    TheRun().Placed.push_back(placed);
    TheRun().Placed.back().Control = control;
    GiveFont(TheRun().Placed.back(), FALSE);
    // Shown after the font is set, so a plan without WS_VISIBLE never flashes up in the default
    // font.
    ShowWindow(control, SW_SHOW);
    UpdateWindow(control);
    return control;
}

void ApplyDpi(HWND window, UINT dpi, const RECT& suggested) {
    RunState& run = TheRun();
    // The old fonts stay alive until every control has the new ones.
    GdiObject<HFONT> oldTitle = std::move(run.TitleFont);
    GdiObject<HFONT> oldNormal = std::move(run.NormalFont);
    MakeRunFonts(dpi);
    SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    for (const PlacedControl& placed : run.Placed) {
        if (placed.Parent == window) {
            Place(placed, dpi);
        }
        // Outside the parent test on purpose: the old fonts end with this function, so controls of
        // other windows need the new ones too, though their places stay.
        GiveFont(placed, TRUE);
    }
}

SIZE ScaledWindowSize(int width, int height) {
    const UINT dpi = TheRun().FontDpi;
    return {Scaled(width, dpi), Scaled(height, dpi)};
}

// Call it when the parent goes; otherwise ApplyDpi would keep sending messages to dead handles,
// which Windows may have given to new windows.
void ForgetControlsOf(HWND parent) {
    std::erase_if(TheRun().Placed,
                  [parent](const PlacedControl& placed) { return placed.Parent == parent; });
}

// Reads the instance and the background brush from the run, so both must be set before.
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
    // Leaves a quit message in the queue, which ends a loop that is running or started later.
    PostQuitMessage(0);
}

// The reverse of Scaled: 600 pixels at 144 DPI give 400, a number fit for a ControlPlan.
int ClientWidth(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return MulDiv(client.right - client.left, static_cast<int>(kBaseDpi),
                  static_cast<int>(WindowDpi(window)));
}

std::string ReadFieldText(HWND field) {
    // One byte more than the limit holds the terminator; GetWindowTextA cuts longer text to fit.
    char text[kMaxFolderText + 1] = {};
    int length = GetWindowTextA(field, text, sizeof text);
    return std::string(text, static_cast<std::size_t>(length > 0 ? length : 0));
}

// Meant as the answer to a static control's colour message: Windows fills the background with the
// returned brush, which the caller keeps and must hold alive.
LRESULT PaintStaticOn(HDC dc, HBRUSH brush) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(brush);
}

}  // namespace setupkit

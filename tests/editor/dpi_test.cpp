// The main window at the display's DPI: every length of its layout is its 96-DPI
// value scaled, no control's text is wider than the control, and a DPI change lays
// the window out again. run_at_dpi.sh runs this program with the display set to 96,
// 144 and 192 DPI and names the DPI in PICTAVIA_EXPECTED_DPI.

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/play.h"
#include "harness.h"

namespace edtest {
namespace {

using namespace pictavia;

int ExpectedDpi() {
    const char* expected = std::getenv("PICTAVIA_EXPECTED_DPI");
    return expected != nullptr ? std::atoi(expected) : 96;
}

UINT DpiOfWindow(HWND window) {
    using ForWindow = UINT(WINAPI*)(HWND);
    const auto forWindow = reinterpret_cast<ForWindow>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
    return forWindow != nullptr ? forWindow(window) : 0;
}

RECT RectInParent(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// A control's place in its parent at 96 DPI.
struct Placed {
    int Id;
    int X, Y, Width, Height;
};

// The pages' working area starts right of the 209-pixel column and below the
// 22-pixel band, 8 pixels in.
constexpr Placed kPlaced[] = {
    {IdNewBtn, 4, 4, 121, 25},
    {IdOpenBtn, 127, 4, 121, 25},
    {IdSaveAsBtn, 250, 4, 121, 25},
    {IdWwwBtn, 4, 6, 160, 25},
    {IdNewFotoBtn, 217, 30, 112, 24},
    {IdDelFotoBtn, 335, 30, 112, 24},
    {IdNachVornBtn, 453, 30, 124, 24},
    {IdFilenamesCheck, 217, 60, 200, 20},
    {IdNachHintenBtn, 453, 58, 124, 24},
    {IdMemo1, 217, 104, -1, 63},
    {IdSearchEdit, 289, 30, -1, 21},
    {IdSearchBtn, 217, 60, 130, 25},
    {IdTimeEd, 337, 34, 113, 22},
    {IdTimeEd2, 337, 61, 113, 22},
    {IdTintoColorComboBox1, 337, 88, 130, -1},
    {IdTextXEd, 337, 169, 113, 22},
    {IdFontSizeEd, 337, 223, 113, 22},
    {IdBlende1Check, 217, 256, 110, 20},
    {IdBlende2Check, 337, 256, 130, 20},
    {IdSavePDFBtn, 217, 34, 150, 30},
    {IdCancelExportBtn, 375, 34, 100, 30},
    {IdShowPDFCheck, 217, 80, 260, 20},
    {IdVollScreenCheck, 217, 106, 260, 20},
    {IdPagesCheck, 217, 132, 260, 20},
    {IdMaxSizeCombo, 301, 160, 250, -1},
};

class DpiTest : public EditorTest {
  protected:
    int Px(int px96) const { return MulDiv(px96, View().Dpi(), 96); }

    // Each control of the table at its 96-DPI place scaled (within the pixel that
    // rounding a sum of scaled lengths may add); -1: a length the control sets itself
    // or that follows the window.
    void ExpectScaledPlaces() {
        for (const Placed& p : kPlaced) {
            SCOPED_TRACE("control " + std::to_string(p.Id) + " at " + std::to_string(View().Dpi()) +
                         " DPI");
            const RECT r = RectInParent(View().Control(p.Id));
            EXPECT_NEAR(r.left, Px(p.X), 1);
            EXPECT_NEAR(r.top, Px(p.Y), 1);
            if (p.Width >= 0) {
                EXPECT_NEAR(r.right - r.left, Px(p.Width), 1);
            }
            if (p.Height >= 0) {
                EXPECT_NEAR(r.bottom - r.top, Px(p.Height), 1);
            }
        }
        for (HWND button : {View().InfoButton(), View().QuitButton()}) {
            RECT r{};
            GetWindowRect(button, &r);
            EXPECT_EQ(r.right - r.left, Px(101));
            EXPECT_EQ(r.bottom - r.top, Px(30));
        }
    }

    // The room a control's text has beside what the control draws with it.
    int TextRoom(HWND control, const std::string& className) const {
        RECT client{};
        GetClientRect(control, &client);
        const auto style = DWORD(GetWindowLongA(control, GWL_STYLE));
        if (className != "button") {
            return client.right;
        }
        switch (style & BS_TYPEMASK) {
            case BS_CHECKBOX:
            case BS_AUTOCHECKBOX:
            case BS_RADIOBUTTON:
            case BS_AUTORADIOBUTTON:
                return client.right - Px(17);  // the box or circle and the gap after it
            case BS_OWNERDRAW: {
                const int id = GetDlgCtrlID(control);
                const bool glyph = id == IdNewBtn || id == IdOpenBtn || id == IdSaveAsBtn;
                return client.right - (glyph ? Px(20) : 0);
            }
            default:
                return client.right - Px(4);  // the push button's edges
        }
    }

    // Every button's and label's text, measured with the control's own font, fits
    // inside it: on one line its width, word-wrapped labels their height.
    void ExpectTextsFit() {
        std::vector<HWND> controls;
        EnumChildWindows(
            Form->Handle(),
            [](HWND child, LPARAM lp) {
                reinterpret_cast<std::vector<HWND>*>(lp)->push_back(child);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&controls));
        int measured = 0;
        for (HWND control : controls) {
            char name[32] = {};
            GetClassNameA(control, name, sizeof name);
            std::string className = name;
            for (char& c : className) {
                c = char(std::tolower(static_cast<unsigned char>(c)));
            }
            const std::string text = winui::WindowText(control);
            const auto style = DWORD(GetWindowLongA(control, GWL_STYLE));
            const bool groupBox = className == "button" && (style & BS_TYPEMASK) == BS_GROUPBOX;
            if ((className != "button" && className != "static") || text.empty() || groupBox) {
                continue;
            }
            SCOPED_TRACE("\"" + text + "\" at " + std::to_string(View().Dpi()) + " DPI");
            const auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
            ASSERT_NE(font, nullptr);
            RECT client{};
            GetClientRect(control, &client);
            HDC dc = GetDC(control);
            HGDIOBJ old = SelectObject(dc, font);
            const bool wraps = className == "static" && (style & SS_TYPEMASK) == SS_LEFT;
            RECT need{0, 0, wraps ? client.right : 0, 0};
            DrawTextA(dc, text.c_str(), -1, &need,
                      DT_CALCRECT | DT_NOPREFIX | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
            SelectObject(dc, old);
            ReleaseDC(control, dc);
            EXPECT_LE(need.right, TextRoom(control, className));
            EXPECT_LE(need.bottom, client.bottom);
            ++measured;
        }
        EXPECT_GE(measured, 25);  // the buttons, check boxes and labels of every page
    }
};

TEST_F(DpiTest, TheWindowIsShownAtTheDisplaysDpi) {
    EXPECT_EQ(View().Dpi(), ExpectedDpi());
    EXPECT_EQ(DpiOfWindow(Form->Handle()), UINT(ExpectedDpi()));
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), ExpectedDpi());
    ReleaseDC(nullptr, screen);
}

TEST_F(DpiTest, ControlsHaveTheirPlacesScaled) {
    ExpectScaledPlaces();
}

TEST_F(DpiTest, NoTextIsWiderThanItsControl) {
    ExpectTextsFit();
}

TEST_F(DpiTest, FontsAreMadeForTheDpi) {
    LOGFONTA font{};
    GetObjectA(
        reinterpret_cast<HFONT>(SendMessageA(View().Control(IdFilenamesCheck), WM_GETFONT, 0, 0)),
        sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -MulDiv(8, ExpectedDpi(), 72));
}

// The window's first size is its 96-DPI size scaled, as far as the screen holds it,
// in the middle of the screen.
TEST_F(DpiTest, FirstStartIsTheScaledSizeInTheMiddle) {
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT frame{};
    GetWindowRect(Form->Handle(), &frame);
    EXPECT_EQ(frame.right - frame.left, std::min<int>(Px(638), work.right - work.left));
    EXPECT_EQ(frame.bottom - frame.top, std::min<int>(Px(512), work.bottom - work.top));
    EXPECT_NEAR(frame.left + frame.right, work.left + work.right, 1);
    EXPECT_NEAR(frame.top + frame.bottom, work.top + work.bottom, 1);
}

// Moved to a monitor of half again the DPI: the system's suggested rectangle, every
// control at its new place, fonts made for the new DPI, and the texts still fit.
TEST_F(DpiTest, ADpiChangeLaysTheWindowOutAgain) {
    const int dpi = ExpectedDpi() * 3 / 2;
    // The size scaled, as far as the screen holds it (the system keeps a window within it).
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const RECT suggested{work.left, work.top,
                         work.left + std::min<int>(MulDiv(638, dpi, 96), work.right - work.left),
                         work.top + std::min<int>(MulDiv(512, dpi, 96), work.bottom - work.top)};
    const HWND check = View().Control(IdFilenamesCheck);
    const auto oldFont = reinterpret_cast<HFONT>(SendMessageA(check, WM_GETFONT, 0, 0));
    SendMessageA(Form->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));
    Pump();
    EXPECT_EQ(View().Dpi(), dpi);
    RECT frame{};
    GetWindowRect(Form->Handle(), &frame);
    EXPECT_EQ(frame.left, suggested.left);
    EXPECT_EQ(frame.top, suggested.top);
    EXPECT_EQ(frame.right, suggested.right);
    EXPECT_EQ(frame.bottom, suggested.bottom);
    const auto newFont = reinterpret_cast<HFONT>(SendMessageA(check, WM_GETFONT, 0, 0));
    EXPECT_NE(newFont, oldFont);
    LOGFONTA font{};
    GetObjectA(newFont, sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -MulDiv(8, dpi, 72));
    ExpectScaledPlaces();
    ExpectTextsFit();
}

// Play fills the whole screen whatever the DPI.
TEST_F(DpiTest, PlayCoversTheScreen) {
    AddPictures({PicturePath("wide.bmp")});
    Key(View().Grid().KeyField(), VK_F5);
    ASSERT_NE(View().Player(), nullptr);
    RECT r{};
    GetWindowRect(View().Player()->Handle(), &r);
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoA(MonitorFromWindow(Form->Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
    EXPECT_TRUE(EqualRect(&r, &monitor.rcMonitor));
    Key(View().Player()->Handle(), VK_ESCAPE);
    EXPECT_EQ(View().Player(), nullptr);
}

}  // namespace
}  // namespace edtest

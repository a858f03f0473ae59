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

#include "display/dibinfo.h"
#include "display/play.h"
#include "document/gridgeometry.h"
#include "harness.h"
#include "thumbmaker.h"

namespace edtest {
namespace {

using namespace pictavia;
namespace grid = pictavia::grid;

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

    // The window moved to a monitor of dpi: WM_DPICHANGED with the rectangle the
    // system suggests, the window's size scaled as far as the screen holds it
    // (the system keeps a window within it). Returns that rectangle.
    RECT ChangeDpi(int dpi) {
        RECT work{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        const RECT suggested{
            work.left, work.top,
            work.left + std::min<int>(MulDiv(638, dpi, 96), work.right - work.left),
            work.top + std::min<int>(MulDiv(512, dpi, 96), work.bottom - work.top)};
        SendMessageA(Form->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        Pump();
        return suggested;
    }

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
    const HWND check = View().Control(IdFilenamesCheck);
    const auto oldFont = reinterpret_cast<HFONT>(SendMessageA(check, WM_GETFONT, 0, 0));
    const RECT suggested = ChangeDpi(dpi);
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

// ---- the thumbnail grid at the DPI ----------------------------------------------------

constexpr COLORREF kBlueCell = 0xFF0000;
constexpr COLORREF kSilverCell = 0xC0C0C0;

class GridDpiTest : public DpiTest {
  protected:
    static int At(int px96, int dpi) { return MulDiv(px96, dpi, 96); }

    void AddMissing(int count) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            names.push_back("C:\\none\\missing" + std::to_string(i) + ".jpg");
        }
        AddEntries(names);
    }

    // The wide red picture in cell 1 (selected) and the tall green one in cell 2,
    // with their thumbnails made.
    void AddWideAndTall() {
        AddEntries({PicturePath("wide.bmp"), PicturePath("tall.bmp")});
        GridPress(Px(45), Px(55));
        WaitForThumbnails();
        ASSERT_EQ(View().Doc().SelectedPic, 1);
    }

    // The cell's lengths, each its 96-DPI value scaled to dpi.
    void ExpectCellAt(int dpi) {
        const grid::CellSize& cell = View().Grid().Cell();
        EXPECT_EQ(cell.Width, At(90, dpi));
        EXPECT_EQ(cell.Height, At(110, dpi));
        EXPECT_EQ(cell.FrameInset, At(2, dpi));
        EXPECT_EQ(cell.PictureSide, At(80, dpi));
    }

    // The pixels of a picture drawn w x h at (left, top) in a cell of this
    // background: its colour at its corners, the background just outside.
    void ExpectPictureAt(int left, int top, int w, int h, COLORREF colour, COLORREF background) {
        SCOPED_TRACE("picture at " + std::to_string(left) + "," + std::to_string(top));
        EXPECT_EQ(GridPixel(left, top), colour);
        EXPECT_EQ(GridPixel(left + w - 1, top + h - 1), colour);
        EXPECT_EQ(GridPixel(left - 1, top + h / 2), background);
        EXPECT_EQ(GridPixel(left + w, top + h / 2), background);
        EXPECT_EQ(GridPixel(left + w / 2, top - 1), background);
        EXPECT_EQ(GridPixel(left + w / 2, top + h), background);
    }

    // The wide and tall pictures' thumbnails made at dpi and painted there: the
    // longer side is the picture box's side, centred in the box, which is centred
    // across the cell; the frames and the gap between the cells at their places.
    void ExpectGridPaintedAt(int dpi) {
        SCOPED_TRACE("the grid at " + std::to_string(dpi) + " DPI");
        const int side = At(80, dpi);
        const int width = At(90, dpi);
        const int inset = At(2, dpi);
        const TDib& wide = View().Doc().Entry(0)->Thumbnail;
        const TDib& tall = View().Doc().Entry(1)->Thumbnail;
        ASSERT_NE(wide.Bits, nullptr);
        ASSERT_NE(tall.Bits, nullptr);
        EXPECT_EQ(DibWidth(wide), side);
        EXPECT_EQ(DibHeight(wide), side / 2);
        EXPECT_EQ(DibWidth(tall), side / 2);
        EXPECT_EQ(DibHeight(tall), side);
        const int margin = (width - side) / 2;
        const int quarter = (side - side / 2) / 2;
        ExpectPictureAt(margin, margin + quarter, side, side / 2, RGB(255, 0, 0), kBlueCell);
        ExpectPictureAt(width + margin + quarter, margin, side / 2, side, RGB(0, 255, 0),
                        kSilverCell);
        EXPECT_EQ(GridPixel(width / 2, inset), 0xFFFFFFu) << "the white frame's top";
        EXPECT_EQ(GridPixel(width - inset, margin + side / 2), 0x808080u)
            << "the grey frame's right";
        EXPECT_EQ(GridPixel(width - inset + 1, margin + side / 2), GetSysColor(COLOR_APPWORKSPACE))
            << "the gap after the frame";
        EXPECT_EQ(GridPixel(width + inset - 1, margin + side / 2), GetSysColor(COLOR_APPWORKSPACE))
            << "the gap before the next frame";
        EXPECT_EQ(GridPixel(width + inset, margin + side / 2), 0xFFFFFFu)
            << "the next frame's left";
    }
};

TEST_F(GridDpiTest, CellsAndThumbnailsAreScaled) {
    ExpectCellAt(ExpectedDpi());
    AddWideAndTall();
    ExpectGridPaintedAt(ExpectedDpi());
}

// Presses, the keyboard, the drop place and "Play from here" find the cells at
// their scaled places: a point of picture 2 at 96 DPI lies in picture 1 at 144.
TEST_F(GridDpiTest, PointsAndKeysFindTheScaledCells) {
    AddMissing(7);
    const int width = Px(90);
    const int inset = Px(2);
    const int columns = View().Grid().Scroller().ClientWidth() / width;
    ASSERT_GE(columns, 2);
    const struct {
        int X, Y, Selected;
    } presses[] = {
        {inset, inset, 1},
        {width + inset, Px(60), 2},
        {width - inset, Px(110) - inset, 1},  // the frame's bottom right corner
        {width + inset - 1, Px(60), 1},       // the gap between two frames: no change
        {100, 100, width > 100 ? 1 : 2},
        {Px(45), Px(110) + Px(55), columns + 1},
        {Px(45), Px(110) - inset + 1, columns + 1},  // the gap below the first row
    };
    for (const auto& p : presses) {
        GridPress(p.X, p.Y);
        EXPECT_EQ(View().Doc().SelectedPic, p.Selected) << "pressed at " << p.X << "," << p.Y;
    }
    Key(View().Grid().KeyField(), VK_HOME);
    Key(View().Grid().KeyField(), VK_DOWN);
    EXPECT_EQ(View().Doc().SelectedPic, 1 + columns) << "down by a row of the scaled cells";
    Key(View().Grid().KeyField(), VK_HOME);
    const HWND box = View().Grid().Box();
    const int y = Px(50) - View().Grid().Scroller().VertPosition();
    EXPECT_EQ(View().Grid().DropIndexAt(box, POINT{width / 2 - 1, y}), 0);
    EXPECT_EQ(View().Grid().DropIndexAt(box, POINT{width / 2, y}), 1);
    EXPECT_EQ(View().Grid().DropIndexAt(box, POINT{width + width / 2, y}), 2);

    Dialogs.MenuAnswers = {UINT(IdPlayFromHereCmd)};
    GridPress(width + width / 2, Px(55), WM_RBUTTONDOWN);
    EXPECT_EQ(View().Doc().SelectedPic, 2);
    ASSERT_NE(View().Player(), nullptr);
    Key(View().Player()->Handle(), VK_ESCAPE);
    EXPECT_EQ(View().Player(), nullptr);
}

// A DPI to move to from the test's: one whose window the test's screen still
// holds with room for the grid.
int OtherDpi() {
    return ExpectedDpi() >= 192 ? 144 : ExpectedDpi() + 48;
}

// Moved to another DPI: the cells take their new size at once and show the old
// thumbnails stretched, while thumbnails of the new size are made off the
// window's thread; then those are painted.
TEST_F(GridDpiTest, ADpiChangeRemakesTheThumbnailsAtTheNewSize) {
    AddWideAndTall();
    const int dpi = OtherDpi();
    View().Grid().Thumbnails()->Hold(true);
    ChangeDpi(dpi);
    ExpectCellAt(dpi);
    EXPECT_EQ(DibWidth(View().Doc().Entry(0)->Thumbnail), At(80, ExpectedDpi()))
        << "the window's thread made none itself";
    EXPECT_TRUE(View().Grid().Thumbnails()->Busy()) << "the new size is asked of the maker";
    const int margin = (At(90, dpi) - At(80, dpi)) / 2;
    EXPECT_EQ(GridPixel(margin + At(40, dpi), margin + At(40, dpi)), RGB(255, 0, 0))
        << "the old thumbnail, stretched, in the meantime";
    View().Grid().Thumbnails()->Hold(false);
    WaitForThumbnails();
    ExpectGridPaintedAt(dpi);
}

// The first picture of the top row stays in the top row when the view does not
// show the selected picture; a selected picture in view stays in view.
TEST_F(GridDpiTest, ADpiChangeKeepsTheViewsPlace) {
    AddMissing(60);
    GridPress(Px(45), Px(55));
    for (int i = 0; i < 12; ++i) {
        Wheel(View().Grid().Box(), -120);
    }
    const auto topOfView = [this] {
        const grid::CellSize& cell = View().Grid().Cell();
        const int columns = grid::Columns(View().Grid().Scroller().PaintBoxWidth(), cell);
        return grid::FirstOfRow(View().Grid().Scroller().VertPosition(), columns, cell);
    };
    const int32_t top = topOfView();
    ASSERT_GT(top, 0);
    ChangeDpi(OtherDpi());
    const int columns =
        grid::Columns(View().Grid().Scroller().PaintBoxWidth(), View().Grid().Cell());
    EXPECT_LE(topOfView(), top);
    EXPECT_GT(topOfView() + columns, top);

    View().Doc().SelectedPic = 40;
    View().Pictures().ScrollImageInView();
    View().Pictures().RepaintGrid();
    ChangeDpi(ExpectedDpi());
    ExpectCellAt(ExpectedDpi());
    const grid::Rect frame = grid::FrameRect(
        39, grid::Columns(View().Grid().Scroller().PaintBoxWidth(), View().Grid().Cell()),
        View().Grid().Cell());
    const int position = View().Grid().Scroller().VertPosition();
    EXPECT_GE(frame.Top, position);
    EXPECT_LE(frame.Bottom, position + View().Grid().Scroller().ClientHeight());
    EXPECT_EQ(View().Doc().SelectedPic, 40);
}

}  // namespace
}  // namespace edtest

// The picture viewer worked through its real windows under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <psapi.h>

#include <cstdlib>
#include <string>

#include "canvas.h"
#include "bildkit/dibaccess.h"
#include "display/ViewPicFUnit.h"
#include "document/slideshow.h"
#include "modal_script.h"
#include "winui/seam.h"

namespace pictavia {
namespace {

using test::ModalScript;
using test::Rgb;
using test::WinPath;

// Serves both as the expected window title and as the name by which the scripts know the viewer's
// window.
const char* const kCaption = "View picture...";

std::string Picture(const char* name) {
    return WinPath(std::string(DISPLAY_PICTURES) + "/" + name);
}

// The colour make_pictures.sh gave view640.bmp at column x, row y from the top.
uint32_t View640(int x, int y) {
    // The picture consists of tiles of 64 x 48: red grows by 4 per column and green by 5 per row
    // inside a tile, and blue is constant in each tile. Pixel (65, 49) is the second in both
    // directions of tile (1, 1) and gives 4, 5 and 23 + 17 = 40. The integer divisions have to
    // come before the multiplications.
    return Rgb(x % 64 * 4, y % 48 * 5, (x / 64 * 23 + y / 48 * 17) % 256);
}

// Takes the colour from the window as it was painted, so the point has to lie in the visible part
// of the box and counts from the box's corner, not the picture's.
uint32_t ShownAt(HWND box, int x, int y) {
    HDC dc = GetDC(box);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(box, dc);
    return c;
}

// Counts the memory committed to the process, so a large bitmap would show here even while its
// pages are untouched. The size member has to be filled in before the call.
SIZE_T PrivateBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage;
}

// The viewer is made anew for each test and stays hidden until Show opens it. Show blocks in the
// modal window while the script runs the steps, so what a test wants to see of the open viewer has
// to be checked inside a step.
class ViewerTest : public ::testing::Test {
  protected:
    // Setting the text notifies the viewer as typing would; the tests look at the outcome in the
    // following step.
    void SetZoom(const char* text) { SetWindowTextA(View.ZoomEdHandle(), text); }
    // Both coordinates travel as 16-bit halves of one parameter, so negative positions outside the
    // box, such as -5000, can be sent too.
    void Mouse(UINT msg, int x, int y, WPARAM keys = 0) {
        SendMessageA(View.ScrollBoxHandle(), msg, keys, MAKELPARAM(x, y));
    }
    // Posted and not sent, so the step that calls it returns before the window starts to close.
    void Close() { PostMessageA(View.ReadyBtnHandle(), BM_CLICK, 0, 0); }
    // Shows the file with the steps run inside the modal window; the last step closes it.
    bool Show(const std::string& file, std::vector<std::function<void()>> steps,
              int32_t quarterTurns = 0) {
        // The closing step is added here, so callers pass only what they want to do while the
        // viewer is open.
        steps.push_back([this] { Close(); });
        ModalScript script(std::move(steps), {kCaption});
        const bool shown = View.ShowPictureFile(file.c_str(), nullptr, quarterTurns);
        // Fails the test when the viewer closed before the steps had all run, as their
        // expectations would otherwise be skipped unnoticed.
        EXPECT_TRUE(script.Finished());
        return shown;
    }
    // The hooks refer to locals of the test that set them, so they must not outlive it.
    void TearDown() override {
        winui::SetMessageBoxHook({});
        winui::SetShellOpenHook({});
    }

    TViewPicForm View;
};

TEST_F(ViewerTest, WindowAndControls) {
    RECT r{};
    GetWindowRect(View.Handle(), &r);
    EXPECT_EQ(r.right - r.left, 532);
    EXPECT_EQ(r.bottom - r.top, 420);
    char text[64];
    GetWindowTextA(View.Handle(), text, sizeof text);
    EXPECT_STREQ(text, kCaption);
    for (auto [wnd, caption] :
         {std::pair{View.ReadyBtnHandle(), "Back..."}, std::pair{View.PrintBrnHandle(), "Print"},
          std::pair{View.OpenBtnHandle(), "Open..."}}) {
        GetWindowTextA(wnd, text, sizeof text);
        EXPECT_STREQ(text, caption);
    }
    EXPECT_EQ(View.ZoomValue(), 100);
    // Building the form creates its window and controls but does not show them.
    EXPECT_FALSE(IsWindowVisible(View.Handle()));
}

// A picture larger than the box opens whole, at the largest zoom that fits;
// "100 %" is one click away. A picture that fits opens at 100 %.
TEST_F(ViewerTest, OpensFittedWithHundredPercentOneClickAway) {
    ASSERT_TRUE(Show(Picture("big1000.bmp"),
                     {[this] {
                          RECT box{};
                          GetClientRect(View.ScrollBoxHandle(), &box);
                          EXPECT_LT(View.ZoomValue(), 100);
                          EXPECT_LE(View.PaintBoxWidth(), box.right);
                          EXPECT_LE(View.PaintBoxHeight(), box.bottom);
                          // One per cent more would not fit: the fit is the largest.
                          const int next = View.ZoomValue() + 1;
                          // With a box 516 wide, for example, 51 % gives 510 and still fits, while
                          // 52 % gives 520 and does not. It is enough that one of the two
                          // directions overflows.
                          EXPECT_TRUE(1000 * next / 100 > box.right ||
                                      700 * next / 100 > box.bottom);
                          EXPECT_EQ(View.HorzPosition(), 0);
                          EXPECT_EQ(View.VertPosition(), 0);
                      },
                      [this] { SendMessageA(View.ActualSizeBtnHandle(), BM_CLICK, 0, 0); },
                      [this] {
                          EXPECT_EQ(View.ZoomValue(), 100);
                          EXPECT_EQ(View.PaintBoxWidth(), 1000);
                          EXPECT_EQ(View.PaintBoxHeight(), 700);
                      }}));
    char text[16] = {};
    GetWindowTextA(View.ActualSizeBtnHandle(), text, sizeof text);
    EXPECT_STREQ(text, "100 %");
    // The same viewer object is used again, so the small picture also has to start from its own
    // zoom and not from the one left behind.
    ASSERT_TRUE(Show(Picture("narrow15.bmp"), {[this] { EXPECT_EQ(View.ZoomValue(), 100); }}));
}

// Each channel within tol of the expected colour (a JPEG's colours are near, not exact).
bool Near(COLORREF c, COLORREF expected, int tol = 24) {
    // The channels are widened to int before the subtraction, so a darker colour gives a negative
    // difference and not a wrapped one.
    return std::abs(GetRValue(c) - GetRValue(expected)) <= tol &&
           std::abs(GetGValue(c) - GetGValue(expected)) <= tol &&
           std::abs(GetBValue(c) - GetBValue(expected)) <= tol;
}

// A 2400 x 1600 photo opens decoded only as large as its fitted view (far
// fewer pixels than the photo has), drawn whole and turned as asked; "100 %"
// then shows the full decode, pixel for pixel where it lies.
TEST_F(ViewerTest, FittedPhotoIsDecodedSmallAndHundredPercentWhole) {
    const COLORREF red = Rgb(255, 0, 0), lime = Rgb(0, 255, 0), blue = Rgb(0, 0, 255),
                   yellow = Rgb(255, 255, 0);
    // Width and height are those after turning, so a quarter turn exchanges 2400 and 1600 along
    // with the corners.
    struct Case {
        int32_t turns;
        int width, height;
        COLORREF topLeft, topRight, bottomLeft, bottomRight;
    };
    // quadrants.jpg: red, lime above blue, yellow; a quarter clockwise puts blue top left.
    for (const Case& c : {Case{0, 2400, 1600, red, lime, blue, yellow},
                          Case{1, 1600, 2400, blue, red, yellow, lime}}) {
        SCOPED_TRACE(c.turns);
        ASSERT_TRUE(Show(Picture("quadrants.jpg"),
                         {[&] {
                              const int w = View.PaintBoxWidth(), h = View.PaintBoxHeight();
                              // The paint box is measured against the whole photo, not against the
                              // smaller decode: at 20 % a width of 2400 gives 480, however many
                              // pixels were decoded.
                              EXPECT_EQ(w, c.width * View.ZoomValue() / 100);
                              EXPECT_EQ(h, c.height * View.ZoomValue() / 100);
                              EXPECT_LT(bildkit::DibWidth(View.Dib), c.width / 2)
                                  << "decoded at a fraction of its size";
                              // The decode may be larger than the view but not smaller, otherwise
                              // the fitted picture would be drawn enlarged and blurred.
                              EXPECT_GE(bildkit::DibWidth(View.Dib), w);
                              EXPECT_GE(bildkit::DibHeight(View.Dib), h);
                              const HWND box = View.ScrollBoxHandle();
                              // Each sample lies in the middle of its quadrant, far from the
                              // borders where JPEG compression mixes the neighbouring colours.
                              EXPECT_TRUE(Near(ShownAt(box, w / 4, h / 4), c.topLeft));
                              EXPECT_TRUE(Near(ShownAt(box, w * 3 / 4, h / 4), c.topRight));
                              EXPECT_TRUE(Near(ShownAt(box, w / 4, h * 3 / 4), c.bottomLeft));
                              EXPECT_TRUE(Near(ShownAt(box, w * 3 / 4, h * 3 / 4), c.bottomRight));
                              SendMessageA(View.ActualSizeBtnHandle(), BM_CLICK, 0, 0);
                          },
                          [&] {
                              EXPECT_EQ(View.PaintBoxWidth(), c.width);
                              EXPECT_EQ(View.PaintBoxHeight(), c.height);
                              // The small decode has been replaced by one of full size, and the
                              // quarter turn has to be applied to that one as well.
                              EXPECT_EQ(bildkit::DibWidth(View.Dib), c.width);
                              EXPECT_EQ(bildkit::DibHeight(View.Dib), c.height);
                              // At full size a quadrant is at least 800 pixels in each direction,
                              // more than the whole window, so only the top left colour can be
                              // checked without scrolling.
                              EXPECT_TRUE(Near(ShownAt(View.ScrollBoxHandle(), 20, 20), c.topLeft));
                          }},
                         c.turns));
    }
}

TEST_F(ViewerTest, HundredPercentDrawsThePictureUnscaled) {
    ASSERT_TRUE(
        Show(Picture("view640.bmp"),
             {[this] { SendMessageA(View.ActualSizeBtnHandle(), BM_CLICK, 0, 0); },
              [this] {
                  EXPECT_TRUE(IsWindowVisible(View.Handle()));
                  EXPECT_EQ(View.PaintBoxWidth(), 640);
                  EXPECT_EQ(View.PaintBoxHeight(), 480);
                  EXPECT_EQ(View.FileName, Picture("view640.bmp"));
                  // Unscaled and not scrolled, a point in the box is the same point in the
                  // picture. (65, 49) lies just past a tile corner, so a drawing shifted by two
                  // pixels would already show another tile.
                  for (POINT p : {POINT{0, 0}, POINT{65, 49}, POINT{130, 100}, POINT{300, 200}}) {
                      EXPECT_EQ(ShownAt(View.ScrollBoxHandle(), p.x, p.y), View640(p.x, p.y))
                          << p.x << "," << p.y;
                  }
              }}));
    // Checked after Show has returned, when the modal window is closed but the form object still
    // exists.
    EXPECT_EQ(View.Dib.Bits, nullptr) << "the picture is freed when the viewer closes";
    EXPECT_FALSE(IsWindowVisible(View.Handle()));
}

TEST_F(ViewerTest, ZoomIsHeldInsideItsRangeAndResizesThePaintBox) {
    ASSERT_TRUE(Show(Picture("view640.bmp"),
                     {[this] { SetZoom("300"); },
                      [this] {
                          EXPECT_EQ(View.PaintBoxWidth(), 1920);
                          EXPECT_EQ(View.PaintBoxHeight(), 1440);
                          // At 300 % each picture pixel covers 3 x 3 on the screen. Point (200,
                          // 161) comes from pixel (66, 53), which lies in the second tile both
                          // across and down.
                          for (POINT p : {POINT{0, 0}, POINT{10, 10}, POINT{200, 161}}) {
                              EXPECT_EQ(ShownAt(View.ScrollBoxHandle(), p.x, p.y),
                                        View640(p.x / 3, p.y / 3));
                          }
                          SetZoom("20000");
                      },
                      [this] {
                          // 20000 was typed and 9000 is the upper limit: 640 * 9000 / 100 = 57600
                          // pixels wide.
                          EXPECT_EQ(View.ZoomValue(), 9000);
                          EXPECT_EQ(View.PaintBoxWidth(), 57600);
                          EXPECT_EQ(View.PaintBoxHeight(), 43200);
                          SetZoom("1");
                      },
                      [this] {
                          // The lower limit is 5, which leaves 640 * 5 / 100 = 32 pixels of the
                          // width.
                          EXPECT_EQ(View.ZoomValue(), 5);
                          EXPECT_EQ(View.PaintBoxWidth(), 32);
                          EXPECT_EQ(View.PaintBoxHeight(), 24);
                          // At 5 % one screen pixel stands for 20 picture pixels, and it shows the
                          // first of them: (1, 1) comes from (20, 20).
                          EXPECT_EQ(ShownAt(View.ScrollBoxHandle(), 1, 1), View640(20, 20));
                          // Leaves a zoom that does not fit the box, so the next opening can prove
                          // that it was not kept.
                          SetZoom("200");
                      }}));
    // The next opening shows the whole picture again, whatever zoom was chosen.
    ASSERT_TRUE(Show(Picture("view640.bmp"), {[this] {
                         RECT box{};
                         GetClientRect(View.ScrollBoxHandle(), &box);
                         EXPECT_LT(View.ZoomValue(), 100);
                         EXPECT_LE(View.PaintBoxWidth(), box.right);
                         EXPECT_LE(View.PaintBoxHeight(), box.bottom);
                     }}));
}

// 9000 % of a 1000 x 700 picture is a paint box of 90000 x 63000 pixels; only
// the visible part is drawn, so memory stays far below the zoomed size.
TEST_F(ViewerTest, LargestZoomDrawsOnlyTheVisiblePart) {
    SIZE_T before = 0;
    SIZE_T peak = 0;
    auto measure = [&] { peak = std::max(peak, PrivateBytes()); };
    ASSERT_TRUE(Show(Picture("big1000.bmp"),
                     {[&] {
                          // Measured after the picture has been loaded, so its own memory does not
                          // count towards the growth.
                          before = PrivateBytes();
                          SetZoom("9000");
                      },
                      [&] {
                          measure();
                          EXPECT_EQ(View.PaintBoxWidth(), 90000);
                          EXPECT_EQ(View.PaintBoxHeight(), 63000);
                          // SB_BOTTOM goes to the end of the range in either direction, as it has
                          // the same value as the code for the right end.
                          SendMessageA(View.ScrollBoxHandle(), WM_VSCROLL, SB_BOTTOM, 0);
                          SendMessageA(View.ScrollBoxHandle(), WM_HSCROLL, SB_BOTTOM, 0);
                      },
                      [&] {
                          measure();
                          // The end lies at the zoomed size less the visible part: 90000 less a
                          // box narrower than 532, and 63000 less one lower than 420. Both stay
                          // above these bounds, and the horizontal one no longer fits in 16 bits.
                          EXPECT_GT(View.HorzPosition(), 89000);
                          EXPECT_GT(View.VertPosition(), 62000);
                          // The bottom rows of the red-to-blue gradient are blue.
                          const COLORREF c = ShownAt(View.ScrollBoxHandle(), 20, 20);
                          // One picture row is 90 pixels high here, so the sample lies within
                          // about five rows of the bottom edge, where the gradient may differ from
                          // pure blue by a few steps.
                          EXPECT_LT(GetRValue(c), 8);
                          EXPECT_GT(GetBValue(c), 247);
                      }}));
    // The inner minimum keeps the unsigned difference from wrapping when memory has shrunk: before
    // 100 and peak 90 give 0. A bitmap of the zoomed size would take about 17 GB at 3 bytes per
    // pixel, far above the 64 MB allowed.
    EXPECT_LT(peak - std::min(peak, before), SIZE_T{64} << 20) << "no bitmap of the zoomed size";
}

TEST_F(ViewerTest, ZoomFiveOnANarrowPictureGivesAnEmptyPaintBox) {
    int messages = 0;
    // Counts the messages and answers Ok, so an unexpected error box cannot hold up the test and
    // is still noticed at the end.
    winui::SetMessageBoxHook(
        [&](HWND, const char*, const char*, UINT) { return ++messages, IDOK; });
    ASSERT_TRUE(Show(Picture("narrow15.bmp"), {[this] { SetZoom("5"); },
                                               [this] {
                                                   // 15 * 5 / 100 is cut to 0. An empty paint box has
                                                   // to be accepted quietly, without an error message
                                                   // and without ending the viewer.
                                                   EXPECT_EQ(View.PaintBoxWidth(), 0);
                                                   EXPECT_EQ(View.PaintBoxHeight(), 0);
                                               }}));
    EXPECT_EQ(messages, 0);
}

// The picture follows the pointer the whole way from the press: the same
// picture pixel stays under the pointer until a scroll bar reaches its end.
TEST_F(ViewerTest, DraggingWithAnyButtonPansThePicture) {
    // The messages for pressing and releasing one mouse button, with the flag that tells it is
    // held during a move.
    struct Buttons {
        UINT Down, Up;
        WPARAM Key;
    };
    for (Buttons b : {Buttons{WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
                      Buttons{WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON},
                      Buttons{WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON}}) {
        ASSERT_TRUE(Show(Picture("view640.bmp"),
                         {[this] { SetZoom("300"); },
                          [&, this] {
                              // Starts from position 0 in both directions, so the positions
                              // expected below are simply the distances dragged.
                              SendMessageA(View.ScrollBoxHandle(), WM_HSCROLL, SB_TOP, 0);
                              SendMessageA(View.ScrollBoxHandle(), WM_VSCROLL, SB_TOP, 0);
                              Mouse(b.Down, 200, 150, b.Key);
                              Mouse(WM_MOUSEMOVE, 150, 120, b.Key);
                              // From the press at (200, 150) to (150, 120) the pointer went 50 to
                              // the left and 30 up, and the view moves by as much the other way.
                              EXPECT_EQ(View.HorzPosition(), 50);
                              EXPECT_EQ(View.VertPosition(), 30);
                              Mouse(WM_MOUSEMOVE, 100, 100, b.Key);
                              // Counted from the press and not from the previous move: 200 - 100 =
                              // 100 and 150 - 100 = 50.
                              EXPECT_EQ(View.HorzPosition(), 100);
                              EXPECT_EQ(View.VertPosition(), 50);
                          },
                          [this] {
                              // The pixel pressed at (200, 150) has to be under the pointer at its
                              // new place. At 300 % that is picture pixel (66, 50).
                              EXPECT_EQ(ShownAt(View.ScrollBoxHandle(), 100, 100),
                                        View640(200 / 3, 150 / 3));
                              // No button flag is sent with this move, yet the picture still
                              // follows: the drag lasts from the press to the release, whatever
                              // the flags say. Moving back towards the press also reduces the
                              // position, to 200 - 180 = 20.
                              Mouse(WM_MOUSEMOVE, 180, 130);
                              EXPECT_EQ(View.HorzPosition(), 20);
                              EXPECT_EQ(View.VertPosition(), 20);
                              Mouse(WM_MOUSEMOVE, -5000, -5000);
                          },
                          [&, this] {
                              const int h = View.HorzPosition();
                              const int v = View.VertPosition();
                              // The pointer asks for 5200, but the range ends at 1920 less the
                              // visible width, and at 1440 less the visible height. With a window
                              // of 532 x 420 both ends lie above 1000.
                              EXPECT_GT(h, 1000) << "held at the end of the range";
                              EXPECT_GT(v, 1000);
                              Mouse(b.Up, -5000, -5000);
                              // After the release this move has to do nothing; were the drag still
                              // on, the position would go back to the start.
                              Mouse(WM_MOUSEMOVE, 300, 300);
                              EXPECT_EQ(View.HorzPosition(), h) << "released: moves no longer pan";
                              EXPECT_EQ(View.VertPosition(), v);
                          }}));
    }
}

TEST_F(ViewerTest, UnreadableFileIsReportedAndTheViewerStaysHidden) {
    for (const std::string& file : {Picture("broken.jpg"), Picture("missing.bmp")}) {
        std::string text, caption;
        UINT type = 0;
        winui::SetMessageBoxHook([&](HWND, const char* t, const char* c, UINT u) {
            text = t;
            caption = c;
            type = u;
            // Checked while the message is up, so a window that appeared only for a moment behind
            // it would be caught as well.
            EXPECT_FALSE(IsWindowVisible(View.Handle()));
            return IDOK;
        });
        // Called without a script, because a file that cannot be read returns before any modal
        // window is run.
        EXPECT_FALSE(View.ShowPictureFile(file.c_str(), nullptr)) << file;
        EXPECT_EQ(text, "Can not open the file!");
        EXPECT_EQ(caption, "Error");
        // The type combines several choices in one number, so the icon and the buttons are masked
        // out and compared separately.
        EXPECT_EQ(type & MB_ICONMASK, UINT(MB_ICONERROR));
        EXPECT_EQ(type & MB_TYPEMASK, UINT(MB_OK));
        EXPECT_FALSE(IsWindowVisible(View.Handle()));
    }
}

TEST_F(ViewerTest, DoubleClickOpensTheSelectedPictureOnly) {
    TSlideshow doc;
    doc.AppendEntry(Picture("narrow15.bmp").c_str(), nullptr);
    doc.AppendEntry(Picture("view640.bmp").c_str(), nullptr);
    int messages = 0;
    winui::SetMessageBoxHook(
        [&](HWND, const char*, const char*, UINT) { return ++messages, IDOK; });
    // The selection counts from 1, so 0 means that nothing is selected and 3 lies past the two
    // entries.
    for (int none : {0, 3}) {
        doc.SelectedPic = none;
        View.PaintBox1DblClick(doc, nullptr);  // returns at once: no window to close
        EXPECT_TRUE(View.FileName.empty());
    }
    doc.SelectedPic = 2;
    std::string shown;
    {
        // The name is copied while the viewer is open, and the window is closed by a step of its
        // own, since this test does not go through Show.
        ModalScript script({[&] { shown = View.FileName; }, [this] { Close(); }}, {kCaption});
        View.PaintBox1DblClick(doc, nullptr);
    }
    EXPECT_EQ(shown, Picture("view640.bmp"));
    // SelectedPic 2 is the entry with index 1, as Entry counts from 0.
    EXPECT_EQ(doc.CurPic, doc.Entry(1)) << "the list is positioned on the opened picture";
    EXPECT_EQ(messages, 0);
}

TEST_F(ViewerTest, OpenHandsTheFileToTheShell) {
    HWND owner = nullptr;
    std::string file;
    int show = -1;
    // Records the request instead of starting another program, which would leave a foreign window
    // open during the tests.
    winui::SetShellOpenHook([&](HWND o, const char* f, int s) {
        owner = o;
        file = f;
        show = s;
    });
    ASSERT_TRUE(Show(Picture("view640.bmp"),
                     {[this] { SendMessageA(View.OpenBtnHandle(), BM_CLICK, 0, 0); }}));
    // The viewer has to pass its own window as the owner, so that messages from the shell appear
    // over it.
    EXPECT_EQ(owner, View.Handle());
    EXPECT_EQ(file, Picture("view640.bmp"));
    EXPECT_EQ(show, SW_SHOWNORMAL);
}

TEST_F(ViewerTest, PrintRunsThePrintDialogOverTheViewer) {
    HWND dialog = nullptr;
    // The click is posted because the print dialog is modal: a sent click would not return until
    // the dialog had closed, and the step meant to close it could not run.
    ASSERT_TRUE(Show(Picture("view640.bmp"),
                     {[this] { PostMessageA(View.PrintBrnHandle(), BM_CLICK, 0, 0); },
                      [&, this] {
                          dialog = FindWindowA(nullptr, "Print picture...");
                          ASSERT_NE(dialog, nullptr);
                          EXPECT_TRUE(IsWindowVisible(dialog));
                          // Being owned keeps the dialog above the viewer, and the disabled viewer
                          // below cannot be closed while its picture is being printed.
                          EXPECT_EQ(GetWindow(dialog, GW_OWNER), View.Handle());
                          EXPECT_FALSE(IsWindowEnabled(View.Handle())) << "modal";
                          // The same command that the dialog's Cancel button sends; posted, so
                          // this step ends before the dialog goes away.
                          PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                      },
                      [&, this] {
                          // The old handle no longer names a window, so the dialog was destroyed
                          // and not merely hidden.
                          EXPECT_FALSE(IsWindow(dialog)) << "made for one print, then freed";
                          EXPECT_TRUE(IsWindowEnabled(View.Handle()));
                          EXPECT_NE(View.Dib.Bits, nullptr) << "the picture is only borrowed";
                      }}));
}

TEST_F(ViewerTest, AFailingButtonIsReportedAndTheViewerGoesOn) {
    std::vector<std::string> boxes;
    winui::SetMessageBoxHook([&boxes](HWND, const char* text, const char* caption, UINT) {
        boxes.push_back(std::string(caption) + ": " + text);
        return IDOK;
    });
    // The exception is thrown inside the button's handler, so it has to be caught and reported
    // there and must not end the modal loop.
    winui::SetShellOpenHook(
        [](HWND, const char*, int) { throw std::runtime_error("The shell could not open it."); });
    bool goesOn = false;
    EXPECT_TRUE(Show(Picture("view640.bmp"),
                     {[this] { SendMessageA(View.OpenBtnHandle(), BM_CLICK, 0, 0); },
                      [this, &goesOn] {
                          SetZoom("200");
                          // 640 at 200 % is 1280, so the viewer is not only still visible but also
                          // reacts to input.
                          goesOn = IsWindowVisible(View.Handle()) && View.PaintBoxWidth() == 1280;
                      }}));
    // The whole list is compared: one message, with the program's name as its caption and the
    // exception's text unchanged.
    EXPECT_EQ(boxes, std::vector<std::string>{"Pictavia: The shell could not open it."});
    EXPECT_TRUE(goesOn) << "the viewer stays open and zooms after the failure";
}

}  // namespace
}  // namespace pictavia

// The image button's states driven by mouse messages.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/ImageBtnUnit.h"
#include "winui/seam.h"

namespace pictavia {
namespace {

// Drives an image button with synthetic mouse messages and reads its state back through the
// displayed bitmap. The two pictures are solid colours, so one pixel is enough to tell normal from
// pressed. The fixture builds a parent window and a button with both pictures, and records what
// the button shows at the moment of each click, which lets tests check order as well as result. A
// press must come first: moves then switch the picture, and the release decides whether a click
// happens. The plain tests build their own window because they need a missing picture or a parent
// that dies first.
constexpr COLORREF kNormal = RGB(200, 0, 0);
constexpr COLORREF kPressed = RGB(0, 0, 200);

HBITMAP SolidBitmap(int w, int h, COLORREF color) {
    HDC screen = GetDC(nullptr);
    // The screen context is used here because a new memory context holds a monochrome bitmap, and
    // a bitmap compatible with that would lose the colour.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(color);
    RECT r{0, 0, w, h};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    // The bitmap must be out of the context before it is returned, since a bitmap still selected
    // cannot be deleted. The caller owns the result.
    SelectObject(dc, previous);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// Colour of the picture the button shows now; 0xFFFFFFFF for none.
COLORREF Shown(const TImageBtn& btn) {
    HBITMAP picture = btn.DisplayedPicture();
    if (picture == nullptr) {
        // This value equals CLR_INVALID, which GetPixel returns on failure, so neither case can
        // pass for one of the two test colours.
        return 0xFFFFFFFF;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, picture);
    const COLORREF c = GetPixel(dc, 1, 1);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return c;
}

class ImageBtnTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                 nullptr, nullptr);
        Btn = std::make_unique<TImageBtn>(Parent, 10, 10);
        HBITMAP normal = SolidBitmap(101, 30, kNormal);
        HBITMAP pressed = SolidBitmap(101, 30, kPressed);
        Btn->SetPicture(normal);
        Btn->SetPicture2(pressed);
        // Both bitmaps are deleted as soon as they are handed over, so the later colour checks
        // hold only if the button keeps copies.
        DeleteObject(normal);
        DeleteObject(pressed);
        // The colour is taken inside the handler, which shows whether the normal picture was
        // already back when the click arrived.
        Btn->OnClick = [this] { ClicksWithPicture.push_back(Shown(*Btn)); };
        Btn->OnMouseDown = [this](UINT, int, int) { ++MouseDowns; };
    }
    void TearDown() override {
        // The button goes before its parent, because destroying the parent would take the child
        // window with it.
        Btn.reset();
        DestroyWindow(Parent);
    }
    void Send(UINT msg, int x, int y, WPARAM keys = 0) {
        // SendMessage returns after the message is handled, so the caller can check at once.
        // Coordinates are packed into 16 bits each: -1 travels as 0xFFFF and has to be read back
        // as signed.
        SendMessageA(Btn->Handle(), msg, keys, MAKELPARAM(x, y));
    }

    HWND Parent = nullptr;
    std::unique_ptr<TImageBtn> Btn;
    std::vector<COLORREF> ClicksWithPicture;
    int MouseDowns = 0;
};

TEST_F(ImageBtnTest, TakesTheSizeOfItsPicture) {
    RECT r{};
    GetClientRect(Btn->Handle(), &r);
    EXPECT_EQ(r.right, 101);
    EXPECT_EQ(r.bottom, 30);
    EXPECT_EQ(Shown(*Btn), kNormal);
}

TEST_F(ImageBtnTest, PressAndReleaseInsideClicksWithTheNormalPictureBack) {
    Send(WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    EXPECT_TRUE(Btn->IsMouseHeld());
    EXPECT_EQ(Shown(*Btn), kPressed);
    EXPECT_EQ(MouseDowns, 1);
    EXPECT_EQ(GetCapture(), Btn->Handle()) << "moves outside keep coming while held";
    Send(WM_LBUTTONUP, 6, 6);
    ASSERT_EQ(ClicksWithPicture.size(), 1u);
    EXPECT_EQ(ClicksWithPicture[0], kNormal);
    EXPECT_FALSE(Btn->IsMouseHeld());
    EXPECT_EQ(Shown(*Btn), kNormal);
}

TEST_F(ImageBtnTest, MovingOutRestoresAndReleasingOutsideDoesNotClick) {
    Send(WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    // Each point lies one pixel beyond an edge of the 101 x 30 button, whose own pixels run from 0
    // to 100 and from 0 to 29.
    for (POINT outside : {POINT{-1, 5}, POINT{101, 5}, POINT{5, -1}, POINT{5, 30}}) {
        // Going back inside first makes every outside point cause a fresh change of picture.
        Send(WM_MOUSEMOVE, 5, 5, MK_LBUTTON);
        EXPECT_TRUE(Btn->IsShowingPicture2());
        Send(WM_MOUSEMOVE, outside.x, outside.y, MK_LBUTTON);
        EXPECT_FALSE(Btn->IsShowingPicture2()) << outside.x << "," << outside.y;
        EXPECT_EQ(Shown(*Btn), kNormal);
    }
    Send(WM_LBUTTONUP, 150, 5);
    EXPECT_TRUE(ClicksWithPicture.empty());
    EXPECT_FALSE(Btn->IsMouseHeld());
    EXPECT_EQ(Shown(*Btn), kNormal);
}

TEST_F(ImageBtnTest, BackInsideShowsThePressedPictureAgainAndClicks) {
    Send(WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    Send(WM_MOUSEMOVE, 200, 100, MK_LBUTTON);
    // This is the last pixel inside the button, at the far corner of 101 x 30.
    Send(WM_MOUSEMOVE, 100, 29, MK_LBUTTON);
    EXPECT_EQ(Shown(*Btn), kPressed);
    Send(WM_LBUTTONUP, 100, 29);
    ASSERT_EQ(ClicksWithPicture.size(), 1u);
    EXPECT_EQ(ClicksWithPicture[0], kNormal);
}

TEST_F(ImageBtnTest, RightButtonShowsThePressedPictureButNeverClicks) {
    Send(WM_RBUTTONDOWN, 5, 5, MK_RBUTTON);
    EXPECT_EQ(Shown(*Btn), kPressed);
    EXPECT_EQ(MouseDowns, 1);
    Send(WM_RBUTTONUP, 5, 5);
    EXPECT_TRUE(ClicksWithPicture.empty());
    EXPECT_EQ(Shown(*Btn), kNormal);
    EXPECT_FALSE(Btn->IsMouseHeld());
}

TEST_F(ImageBtnTest, MovesWhileHeldChangeNothingWithoutAStateChange) {
    Send(WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    HBITMAP pressed = Btn->DisplayedPicture();
    for (int x = 0; x < 101; x += 20) {
        Send(WM_MOUSEMOVE, x, 10, MK_LBUTTON);
        // Handles are compared rather than colours, since a replaced copy would look the same.
        EXPECT_EQ(Btn->DisplayedPicture(), pressed) << "no new copy at " << x;
    }
    Send(WM_MOUSEMOVE, -5, 10, MK_LBUTTON);
    HBITMAP normal = Btn->DisplayedPicture();
    Send(WM_MOUSEMOVE, -50, 10, MK_LBUTTON);
    EXPECT_EQ(Btn->DisplayedPicture(), normal);
}

TEST_F(ImageBtnTest, MovesWithoutAPressDoNothing) {
    Send(WM_MOUSEMOVE, 5, 5);
    EXPECT_FALSE(Btn->IsShowingPicture2());
    EXPECT_EQ(Shown(*Btn), kNormal);
}

TEST(ImageBtn, WithoutPicture2ShowsNothingWhilePressed) {
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                  nullptr, nullptr);
    {
        // The inner scope ends the button before the parent window is destroyed.
        TImageBtn btn(parent, 0, 0);
        HBITMAP normal = SolidBitmap(20, 10, kNormal);
        btn.SetPicture(normal);
        DeleteObject(normal);
        SendMessageA(btn.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        EXPECT_EQ(btn.DisplayedPicture(), nullptr);
        SendMessageA(btn.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        EXPECT_EQ(Shown(btn), kNormal);
    }
    DestroyWindow(parent);
}

TEST_F(ImageBtnTest, AFailingClickIsReportedAndTheButtonIsLetGo) {
    std::vector<std::string> boxes;
    winui::SetMessageBoxHook([&boxes](HWND, const char* text, const char* caption, UINT) {
        boxes.push_back(std::string(caption) + ": " + text);
        return IDOK;
    });
    // The exception must not escape through the window procedure; the test expects it as a message
    // box and the button usable afterwards.
    Btn->OnClick = [] { throw std::runtime_error("The program could not be ended."); };
    Send(WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    Send(WM_LBUTTONUP, 5, 5);
    winui::SetMessageBoxHook({});
    EXPECT_EQ(boxes, std::vector<std::string>{"Pictavia: The program could not be ended."});
    EXPECT_FALSE(Btn->IsMouseHeld());
    EXPECT_NE(GetCapture(), Btn->Handle()) << "the mouse is released";
    EXPECT_EQ(Shown(*Btn), kNormal);
    int clicks = 0;
    Btn->OnClick = [&clicks] { ++clicks; };
    Send(WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    Send(WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(clicks, 1) << "the button goes on working";
}

TEST(ImageBtnWindow, GoesWithItsParentAndIsForgotten) {
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                  nullptr, nullptr);
    auto btn = std::make_unique<TImageBtn>(parent, 0, 0);
    ASSERT_NE(btn->Handle(), nullptr);
    DestroyWindow(parent);
    EXPECT_EQ(btn->Handle(), nullptr);
    // The error code is cleared so that a DestroyWindow call on the dead handle would show up as
    // an invalid window error after the reset.
    SetLastError(ERROR_SUCCESS);
    btn.reset();
    EXPECT_NE(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE)) << "no call on the dead window";
}

}  // namespace
}  // namespace pictavia

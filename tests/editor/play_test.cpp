// Play: the show full screen from the editor, as a user sees it on the screen.

#include <chrono>
#include <cstdlib>
#include <thread>

#include "display/play.h"
#include "harness.h"

namespace edtest {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

bool Near(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) < 24 &&
           std::abs(GetGValue(a) - GetGValue(b)) < 24 && std::abs(GetBValue(a) - GetBValue(b)) < 24;
}

class PlayTest : public EditorTest {
  protected:
    // wide (red, 2:1), tall (green) and small (blue) on black; short fades.
    void AddThree(int32_t stopMs) {
        AddPictures({PicturePath("wide.bmp"), PicturePath("tall.bmp"), PicturePath("small.bmp")});
        pictavia::TShowSettings& s = View().Doc().Settings;
        s.FadeDuration = 100;
        s.StopTime = stopMs;
        s.Bleeding = false;
        s.BackgroundColor = kBlack;
    }
    HWND PlayWindow() const {
        return View().Player() != nullptr ? View().Player()->Handle() : nullptr;
    }
    // The pixel at the middle of the play window, as the screen shows it.
    COLORREF Centre() const {
        RECT r{};
        GetWindowRect(PlayWindow(), &r);
        HDC screen = GetDC(nullptr);
        const COLORREF pixel = GetPixel(screen, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ReleaseDC(nullptr, screen);
        return pixel;
    }
    // Pumps until the middle shows the colour; false after the time.
    bool WaitForCentre(COLORREF color, int ms = 15000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            Pump();
            if (PlayWindow() != nullptr && Near(Centre(), color)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    void PumpFor(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

TEST_F(PlayTest, CoversTheScreenAndPlaysThePicturesInTurn) {
    AddThree(600);
    Key(View().Grid().KeyField(), VK_F5);
    ASSERT_NE(PlayWindow(), nullptr);
    RECT window{};
    GetWindowRect(PlayWindow(), &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(Form->Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
    EXPECT_TRUE(EqualRect(&window, &monitor.rcMonitor));
    EXPECT_TRUE(IsWindowVisible(PlayWindow()));

    EXPECT_TRUE(WaitForCentre(kRed)) << std::hex << Centre();
    EXPECT_TRUE(WaitForCentre(kGreen)) << "after the fade and the stop time, picture 2";
    EXPECT_TRUE(WaitForCentre(kBlue));
    EXPECT_TRUE(WaitForCentre(kBlack)) << "the show ends on the background";
    Key(PlayWindow(), VK_ESCAPE);
    Pump();
    EXPECT_EQ(View().Player(), nullptr);
}

TEST_F(PlayTest, SpacePausesAndTheKeysStep) {
    AddThree(700);
    Key(View().Grid().KeyField(), VK_F5);
    ASSERT_TRUE(WaitForCentre(kRed));
    Key(PlayWindow(), VK_SPACE);
    EXPECT_TRUE(View().Player()->Paused());
    PumpFor(1500);  // longer than the fade and the stop time
    EXPECT_TRUE(Near(Centre(), kRed)) << "paused: picture 1 stays";

    Key(PlayWindow(), VK_RIGHT);
    EXPECT_TRUE(WaitForCentre(kGreen, 3000)) << "Right steps while paused";
    Key(PlayWindow(), VK_NEXT);
    EXPECT_TRUE(WaitForCentre(kBlue, 3000));
    Key(PlayWindow(), VK_LEFT);
    EXPECT_TRUE(WaitForCentre(kGreen, 3000));
    Key(PlayWindow(), VK_PRIOR);
    EXPECT_TRUE(WaitForCentre(kRed, 3000));
    SendMessageA(PlayWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_TRUE(WaitForCentre(kGreen, 3000)) << "a click steps forward";

    Key(PlayWindow(), VK_SPACE);
    EXPECT_FALSE(View().Player()->Paused());
    EXPECT_TRUE(WaitForCentre(kBlue)) << "running again";
}

TEST_F(PlayTest, EscReturnsToTheEditorWithTheSameSelection) {
    AddThree(60000);
    GridPress(135, 55);  // "tall"
    ASSERT_EQ(View().Doc().SelectedPic, 2);
    Key(View().Grid().KeyField(), VK_F5);
    ASSERT_TRUE(WaitForCentre(kRed)) << "F5 plays from picture 1";
    Key(PlayWindow(), VK_ESCAPE);
    Pump();
    EXPECT_EQ(View().Player(), nullptr);
    EXPECT_EQ(View().Doc().SelectedPic, 2);
    EXPECT_EQ(GetFocus(), View().Grid().KeyField());
    EXPECT_EQ(GetForegroundWindow(), Form->Handle());
}

TEST_F(PlayTest, PlayFromHereStartsAtTheChosenPicture) {
    AddThree(60000);
    Dialogs.MenuAnswers = {UINT(pictavia::IdPlayFromHereCmd)};
    GridPress(225, 55, WM_RBUTTONDOWN);  // "small"
    ASSERT_NE(PlayWindow(), nullptr);
    EXPECT_TRUE(WaitForCentre(kBlue));
    PumpFor(300);
    EXPECT_TRUE(Near(Centre(), kBlue));
    Key(PlayWindow(), VK_ESCAPE);
    Pump();
    EXPECT_EQ(View().Doc().SelectedPic, 3);
}

TEST_F(PlayTest, NothingToPlayWithoutPictures) {
    Key(View().Grid().KeyField(), VK_F5);
    EXPECT_EQ(PlayWindow(), nullptr);
}

}  // namespace
}  // namespace edtest

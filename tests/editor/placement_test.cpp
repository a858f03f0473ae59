// The main window as the user left it: its size, place and maximised state saved
// when it closes and restored at the next start, kept on a visible monitor; the first
// start centred at its first size.

#include <windows.h>

#include <memory>

#include "display/printstore.h"
#include "harness.h"

namespace edtest {
namespace {

using pictavia::StoredPlacement;

class PlacementTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        Form.reset();  // each test starts its own program windows
        RegDeleteKeyA(HKEY_CURRENT_USER, pictavia::MainFormKeyPath().c_str());
    }
    void TearDown() override {
        EditorTest::TearDown();
        RegDeleteKeyA(HKEY_CURRENT_USER, pictavia::MainFormKeyPath().c_str());
    }

    // A program start: the window made and shown where the user left it.
    void Start() {
        Form = std::make_unique<pictavia::TMainForm>(std::vector<std::string>{});
        ASSERT_NE(Form->Handle(), nullptr);
        Form->ShowWhereLeft(SW_SHOWNORMAL);
        Pump();
    }
    // The program's end: the window closes and saves its place.
    void Stop() {
        Form.reset();
        Pump();
    }
    RECT NormalRect() const {
        WINDOWPLACEMENT placement{sizeof placement};
        GetWindowPlacement(Form->Handle(), &placement);
        return placement.rcNormalPosition;
    }
    static RECT WorkArea() {
        RECT work{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        return work;
    }
};

TEST_F(PlacementTest, FirstStartIsCentredAtTheFirstSize) {
    Start();
    RECT frame{};
    GetWindowRect(Form->Handle(), &frame);
    const RECT work = WorkArea();
    EXPECT_EQ(frame.right - frame.left, 638);
    EXPECT_EQ(frame.bottom - frame.top, 512);
    EXPECT_NEAR(frame.left + frame.right, work.left + work.right, 1);
    EXPECT_NEAR(frame.top + frame.bottom, work.top + work.bottom, 1);
    EXPECT_FALSE(IsZoomed(Form->Handle()));
}

TEST_F(PlacementTest, SizeAndPlaceComeBackAtTheNextStart) {
    Start();
    SetWindowPos(Form->Handle(), nullptr, 40, 30, 700, 560, SWP_NOZORDER);
    Stop();
    const auto stored = pictavia::LoadWindowPlacement();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->Width, 700);
    EXPECT_FALSE(stored->Maximized);

    Start();
    RECT frame{};
    GetWindowRect(Form->Handle(), &frame);
    EXPECT_EQ(frame.left, 40);
    EXPECT_EQ(frame.top, 30);
    EXPECT_EQ(frame.right - frame.left, 700);
    EXPECT_EQ(frame.bottom - frame.top, 560);
}

TEST_F(PlacementTest, AMaximisedWindowComesBackMaximisedWithItsNormalSize) {
    Start();
    SetWindowPos(Form->Handle(), nullptr, 60, 50, 650, 520, SWP_NOZORDER);
    const RECT normal = NormalRect();
    ShowWindow(Form->Handle(), SW_MAXIMIZE);
    Pump();
    Stop();

    Start();
    EXPECT_TRUE(IsZoomed(Form->Handle()));
    const RECT restored = NormalRect();
    EXPECT_TRUE(EqualRect(&restored, &normal));
    ShowWindow(Form->Handle(), SW_RESTORE);
    Pump();
    RECT frame{};
    GetWindowRect(Form->Handle(), &frame);
    EXPECT_EQ(frame.left, 60);
    EXPECT_EQ(frame.right - frame.left, 650);
}

// Saved on a monitor that is gone, or larger than the screen: pulled back onto the
// visible monitor and shrunk to its work area.
TEST_F(PlacementTest, AnOffScreenPlaceIsPulledBackOntoTheMonitor) {
    const RECT work = WorkArea();
    const struct {
        StoredPlacement Stored;
        RECT Expected;
    } cases[] = {
        {{5000, 4000, 700, 560, false},
         {work.right - 700, work.bottom - 560, work.right, work.bottom}},
        {{-3000, 100, 700, 560, false}, {work.left, 100, work.left + 700, 660}},
        {{100, -900, 700, 560, false}, {100, work.top, 800, work.top + 560}},
        {{200, 100, 3000, 2000, false}, work},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Stored.Left) + "," + std::to_string(c.Stored.Top) + " " +
                     std::to_string(c.Stored.Width) + "x" + std::to_string(c.Stored.Height));
        ASSERT_TRUE(pictavia::SaveWindowPlacement(c.Stored));
        Start();
        RECT frame{};
        GetWindowRect(Form->Handle(), &frame);
        EXPECT_TRUE(EqualRect(&frame, &c.Expected))
            << frame.left << "," << frame.top << "," << frame.right << "," << frame.bottom;
        Form.reset();  // saves its place: removed below, each case starts from its own
        Pump();
        RegDeleteKeyA(HKEY_CURRENT_USER, pictavia::MainFormKeyPath().c_str());
    }
}

// Values that cannot be a window's place give the first start's.
TEST_F(PlacementTest, AnUnreadablePlaceGivesTheFirstStart) {
    ASSERT_TRUE(pictavia::SaveWindowPlacement({100, 100, 0, 500, false}));
    Start();
    RECT frame{};
    GetWindowRect(Form->Handle(), &frame);
    EXPECT_EQ(frame.right - frame.left, 638);
    EXPECT_EQ(frame.bottom - frame.top, 512);
}

}  // namespace
}  // namespace edtest

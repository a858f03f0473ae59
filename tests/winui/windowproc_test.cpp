// The window procedure, its twin for subclassed controls and the class
// registration, on real windows under Wine.

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "winui/colorcombo.h"
#include "winui/controls.h"
#include "winui/pagecontrol.h"
#include "winui/scrollbox.h"
#include "winui/seam.h"
#include "winui/spinedit.h"
#include "winui/windowproc.h"

namespace {

// True only if a type can be neither copy-constructed nor copy-assigned. The static_assert below
// applies it to the window classes, so making one of them copyable stops the build instead of
// failing a test at run time.
template <class T>
constexpr bool kNotCopyable = !std::is_copy_constructible_v<T> && !std::is_copy_assignable_v<T>;
static_assert(kNotCopyable<winui::TFlatButton> && kNotCopyable<winui::THints> &&
              kNotCopyable<winui::TStatusBar> && kNotCopyable<winui::TScrollBox> &&
              kNotCopyable<winui::TPageControl> && kNotCopyable<winui::TSpinEdit> &&
              kNotCopyable<winui::TColorComboBox>);

struct Box {
    HWND Owner;
    std::string Text;
    std::string Caption;
    UINT Type;
};

// Records the message boxes instead of showing them.
class BoxRecorder {
  public:
    // The hook captures this, so the recorder must stay at one address while it is installed. That
    // is why copying is deleted and the destructor takes the hook out.
    BoxRecorder() {
        winui::SetMessageBoxHook(
            [this](HWND owner, const char* text, const char* caption, UINT type) {
                // The strings are copied, so a record outlives the buffers of the caller. A null
                // caption is stored as "", since std::string cannot be built from null; text has
                // no such guard and must not be null.
                Boxes.push_back(Box{owner, text, caption != nullptr ? caption : "", type});
                // Runs after the record is stored and before IDOK is returned, which is the time a
                // real box would be on screen. A box raised from here would be recorded as a
                // further entry.
                if (WhileShown) {
                    WhileShown();
                }
                return IDOK;
            });
    }
    ~BoxRecorder() { winui::SetMessageBoxHook({}); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<Box> Boxes;
    std::function<void()> WhileShown;
};

// A window object whose WM_APP handler the test chooses.
class TTestWindow : public winui::TWindowObject {
  public:
    // WS_CHILD needs a parent, so without one the window is a popup. The handle CreateWindowExA
    // returns is not kept: Wnd has to be set by way of this, passed as the creation parameter.
    explicit TTestWindow(HWND parent = nullptr) {
        winui::RegisterClassOnce(winui::WindowClassFor<TTestWindow>("WinuiTestWindow"));
        CreateWindowExA(0, "WinuiTestWindow", "", parent != nullptr ? WS_CHILD : WS_POPUP, 0, 0, 50,
                        50, parent, nullptr, GetModuleHandleA(nullptr), this);
    }
    ~TTestWindow() {
        // Wnd is null when the window went first, as after DestroyWindow in a test. Otherwise it
        // is destroyed here, while OnApp and the other members still exist for the messages sent
        // during destruction.
        if (Wnd != nullptr) {
            DestroyWindow(Wnd);
        }
    }
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
        // Only notes the handle and then falls through to DefWindowProcA, whose 0 for WM_CREATE
        // lets the creation continue.
        if (msg == WM_CREATE) {
            HandleAtCreate = Wnd;
        }
        // An empty OnApp is skipped because calling it would throw std::bad_function_call; WM_APP
        // then gets the default answer.
        if (msg == WM_APP && OnApp) {
            return OnApp();
        }
        return DefWindowProcA(Wnd, msg, wp, lp);
    }
    void WindowDestroyed() { ++DestroyedCalls; }

    std::function<LRESULT()> OnApp;
    HWND HandleAtCreate = nullptr;
    int DestroyedCalls = 0;
};

TEST(WindowProc, AttachesAtCreationAndForgetsAtDestruction) {
    TTestWindow window;
    HWND wnd = window.Handle();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(window.HandleAtCreate, wnd) << "attached before WM_CREATE";
    window.OnApp = [] { return LRESULT{7}; };
    EXPECT_EQ(SendMessageA(wnd, WM_APP, 0, 0), 7);
    DestroyWindow(wnd);
    EXPECT_EQ(window.Handle(), nullptr);
    EXPECT_EQ(window.DestroyedCalls, 1);
}

TEST(WindowProc, ExceptionsBecomeTheErrorBoxAndTheWindowGoesOn) {
    struct Case {
        const char* Name;
        std::function<void()> Throw;
        std::string Text;
    };
    const Case cases[] = {
        {"runtime_error", [] { throw std::runtime_error("Write error on the file x.pdf"); },
         "Write error on the file x.pdf"},
        {"bad_alloc", [] { throw std::bad_alloc(); }, std::bad_alloc().what()},
        {"not an std::exception", [] { throw 42; }, "An unexpected error occurred."},
    };
    // Serves as parent, so the test window is a child and the expected owner of the box differs
    // from the window that failed.
    HWND top = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                               nullptr);
    for (const Case& c : cases) {
        // Made anew for each case, so one box is the right count every time. Declared before the
        // window, it is destroyed after it and still catches boxes during the window's
        // destruction.
        BoxRecorder recorder;
        TTestWindow window(top);
        window.OnApp = [&c]() -> LRESULT {
            c.Throw();
            // Not reached, since every case throws. It differs from the 0 expected below, so the
            // two answers cannot be confused.
            return 1;
        };
        EXPECT_EQ(SendMessageA(window.Handle(), WM_APP, 0, 0), 0) << c.Name;
        ASSERT_EQ(recorder.Boxes.size(), 1u) << c.Name;
        EXPECT_EQ(recorder.Boxes[0].Text, c.Text) << c.Name;
        EXPECT_EQ(recorder.Boxes[0].Caption, "Pictavia") << c.Name;
        EXPECT_EQ(recorder.Boxes[0].Type, UINT(MB_OK | MB_ICONERROR)) << c.Name;
        EXPECT_EQ(recorder.Boxes[0].Owner, top) << c.Name << ": the box is over the top window";
        window.OnApp = [] { return LRESULT{5}; };
        EXPECT_EQ(SendMessageA(window.Handle(), WM_APP, 0, 0), 5) << c.Name << " goes on";
    }
    DestroyWindow(top);
}

TEST(WindowProc, AFailureWhileTheBoxIsUpAddsNoSecondBox) {
    BoxRecorder recorder;
    TTestWindow window;
    window.OnApp = []() -> LRESULT { throw std::runtime_error("paint failed"); };
    // SendMessageA within one thread calls the window procedure directly, so the handler throws
    // again before the first box has returned. A second box would run WhileShown again and nest
    // further.
    recorder.WhileShown = [&] { SendMessageA(window.Handle(), WM_APP, 0, 0); };
    SendMessageA(window.Handle(), WM_APP, 0, 0);
    EXPECT_EQ(recorder.Boxes.size(), 1u);
    // With the nested send gone, the next failure happens with no box up and brings the count from
    // 1 to 2.
    recorder.WhileShown = nullptr;
    SendMessageA(window.Handle(), WM_APP, 0, 0);
    EXPECT_EQ(recorder.Boxes.size(), 2u) << "the next failure after the box is shown again";
}

// A control of a system class with a handler of the test's.
struct EditWatcher {
    // True means handled, with result as the answer; false leaves result alone and passes the
    // message on. WM_NCDESTROY, the last message a window gets, clears Edit but returns false so
    // the control still sees it.
    bool Message(HWND, UINT msg, WPARAM, LPARAM, LRESULT& result) {
        if (msg == WM_NCDESTROY) {
            Edit = nullptr;
            return false;
        }
        if (msg == WM_APP) {
            if (Throw) {
                throw std::runtime_error("key handler failed");
            }
            result = 9;
            return true;
        }
        return false;
    }
    HWND Edit = nullptr;
    bool Throw = false;
};

TEST(SubclassProc, CatchesPassesOnAndForgetsTheControl) {
    BoxRecorder recorder;
    EditWatcher watcher;
    watcher.Edit = CreateWindowExA(0, "EDIT", "text", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr,
                                   nullptr, nullptr);
    // A copy is needed because watcher.Edit becomes null during DestroyWindow. The watcher is
    // declared before the control exists and must outlive it, as the subclass holds its address.
    HWND edit = watcher.Edit;
    winui::Subclass<&EditWatcher::Message>(edit, &watcher);
    EXPECT_EQ(SendMessageA(edit, WM_APP, 0, 0), 9);
    EXPECT_EQ(winui::WindowText(edit), "text") << "other messages reach the control";
    watcher.Throw = true;
    EXPECT_EQ(SendMessageA(edit, WM_APP, 0, 0), 0);
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Text, "key handler failed");
    EXPECT_EQ(recorder.Boxes[0].Caption, "Pictavia");
    DestroyWindow(edit);
    EXPECT_EQ(watcher.Edit, nullptr);
}

TEST(RegisterClassOnce, RegistersOnceAndReportsAFailure) {
    WNDCLASSA wc = winui::WindowClassFor<TTestWindow>("WinuiOnceClass");
    EXPECT_NO_THROW(winui::RegisterClassOnce(wc));
    EXPECT_NO_THROW(winui::RegisterClassOnce(wc)) << "a second registration finds the first";
    WNDCLASSA bad = winui::WindowClassFor<TTestWindow>("WinuiBadClass");
    // A negative count of extra bytes makes Windows refuse the class.
    bad.cbWndExtra = -1;
    // Caught by hand rather than with EXPECT_THROW, so that the message can be searched for the
    // class name.
    try {
        winui::RegisterClassOnce(bad);
        ADD_FAILURE() << "a refused registration is reported";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("WinuiBadClass"), std::string::npos)
            << error.what();
    }
}

// Top is visible because a hidden window gets no WM_PAINT. The 400 by 400 content is larger than
// the 150 by 150 box.
class ScrollBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Top = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                              nullptr, nullptr, nullptr);
        Box.Create(Top, 1, COLOR_APPWORKSPACE, false);
        Box.SetBounds(0, 0, 150, 150);
        Box.SetPaintBoxSize(400, 400);
    }
    // Destroys the child window too, while Box and Recorder still exist. Where a test has set Top
    // to null, the call merely fails.
    void TearDown() override { DestroyWindow(Top); }
    HWND Top = nullptr;
    BoxRecorder Recorder;
    winui::TScrollBox Box;
};

TEST_F(ScrollBoxTest, AThrowingPaintIsReportedAndThePaintEnds) {
    Box.OnPaint = [](HDC, const RECT&) { throw std::runtime_error("no memory for the thumbnail"); };
    // No message loop runs in the test, so the box is recorded only if Repaint paints before it
    // returns.
    Box.Repaint();
    ASSERT_EQ(Recorder.Boxes.size(), 1u);
    EXPECT_EQ(Recorder.Boxes[0].Text, "no memory for the thumbnail");
    EXPECT_EQ(Recorder.Boxes[0].Owner, Top);
    // GetUpdateRect returns zero when nothing is left to paint; a remaining region would bring
    // WM_PAINT again. FALSE keeps the query from erasing the background.
    RECT left{};
    EXPECT_FALSE(GetUpdateRect(Box.Handle(), &left, FALSE)) << "EndPaint ran";
    int painted = 0;
    Box.OnPaint = [&painted](HDC, const RECT&) { ++painted; };
    Box.Repaint();
    EXPECT_EQ(painted, 1) << "the box paints again";
}

TEST_F(ScrollBoxTest, AThrowingMouseHandlerIsReported) {
    Box.OnMouse = [](UINT, int, int) { throw std::runtime_error("selection failed"); };
    SendMessageA(Box.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    ASSERT_EQ(Recorder.Boxes.size(), 1u);
    EXPECT_EQ(Recorder.Boxes[0].Text, "selection failed");
}

TEST_F(ScrollBoxTest, ForgetsItsWindowWhenTheParentGoes) {
    DestroyWindow(Top);
    // Keeps TearDown from destroying a handle that is no longer valid.
    Top = nullptr;
    EXPECT_EQ(Box.Handle(), nullptr);
}

}  // namespace

// The wizard window driven in-process the way a user would, with the modal boxes and
// the folder dialog answered through the hooks.

#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "app_win.h"
#include "controls_win.h"
#include "run_state_win.h"
#include "win_support.h"

namespace {

using setupkit::TheRun;
using setupkit_test::ScratchFolder;
using setupkit_test::ScriptedUser;

// Drives the setup wizard, and in the later tests the whole program, inside the test's own process
// and thread. A test writes an Install.log to a scratch folder, starts the setup, sends window
// messages and then compares the windows, the recorded boxes and the disk with what it expects.
// Start leaves a live wizard reachable through TheRun() until TearDown ends it, while RunSetup
// goes from start to exit code in one call. A box or dialog opens and closes inside the message
// that caused it, so its answer has to be in user_ before that message is sent.
enum class Font { None, Normal, Title };

// One expected control. Positions are relative to the wizard's client area and, like the sizes, in
// 96-DPI units, which the test scales with AtDpi before comparing.
struct ControlLayout {
    const char* Name;
    // A pointer to member, so that the table names the field and the loop reads the handle from
    // the running wizard with w.*c.Control.
    HWND setupkit::WizardWindow::*Control;
    const char* ClassName;
    std::string Text;
    DWORD Style;  // bits that must be set
    DWORD ExStyle;
    int X, Y, Width, Height;  // a negative width or height is relative to the client width
    // None leaves the font unchecked; the two rules have it because they carry no text.
    Font FontKind;
};

// Fixture for tests that need a live wizard. Start or StartUsual must have succeeded before a test
// touches TheRun().Wizard, hence the ASSERT_TRUE that opens the tests.
class WizardTest : public testing::Test {
  protected:
    void SetUp() override { CoInitialize(nullptr); }
    // The setup is ended while COM is still initialised and the hooks of user_ are still in place,
    // since members are destroyed only after TearDown.
    void TearDown() override {
        setupkit::EndSetup();
        MSG message;
        // All tests share one thread and so one message queue. A WM_QUIT left behind by a
        // cancelled wizard would end the message loop of the next test, so the queue is emptied
        // here.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
        CoUninitialize();
    }
    // The log has to be on disk before StartSetup is given the folder. A false result means that
    // no wizard is there to test.
    bool Start(const std::string& log) {
        setupkit_test::WriteFile(source_.Path() + "Install.log", log);
        return setupkit::StartSetup(GetModuleHandleA(nullptr), source_.Path(), registry_);
    }
    // The log's folder is C:\PROGRAMME\Pictavia, yet the tests expect the destination C:\Program
    // Files\Pictavia: the last part is kept and placed below this machine's program folder. The
    // listed a.txt is not created here, so a test that really installs must write it first.
    bool StartUsual() {
        return Start(setupkit_test::InstallLog("Pictavia 1.0", "C:\\PROGRAMME\\Pictavia",
                                               "Pictavia Menu", {{"a.txt", "NEIN!"}}));
    }
    // Only looks: PM_NOREMOVE leaves the WM_QUIT where it is, so a RunMessageLoop called
    // afterwards still finds it and returns.
    static bool QuitPosted() {
        MSG message;
        return PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
    }
    // Works for edit fields as well as captions because the windows belong to this process. Text
    // beyond 511 characters would be cut.
    static std::string TextOf(HWND window) {
        char text[512] = {};
        GetWindowTextA(window, text, sizeof text);
        return text;
    }
    // A 96-DPI length at the wizard's DPI.
    static int AtDpi(int value) {
        // MulDiv rounds to the nearest pixel where integer division would cut: 25 at 144 DPI is
        // 37.5 and gives 38. The DPI is read from the wizard's window, so that window must exist.
        return MulDiv(value, static_cast<int>(setupkit::WindowDpi(TheRun().Wizard.Window)), 96);
    }
    // GetWindowRect answers in screen coordinates. Mapping the rectangle as two points from the
    // screen (nullptr) to the parent gives the client coordinates that the layout table uses.
    static RECT RectInParent(HWND control) {
        RECT rect{};
        GetWindowRect(control, &rect);
        MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    // The test's name is part of the folder's name, so no two wizard tests work in the same
    // folder.
    ScratchFolder source_{"wizard-" + setupkit_test::TestName()};
    ScriptedUser user_;
    setupkit::WinRegistry registry_;
};

TEST_F(WizardTest, WindowIsPlacedAndStyledAsLaidOut) {
    ASSERT_TRUE(StartUsual());
    HWND wizard = TheRun().Wizard.Window;
    char className[64] = {};
    GetClassNameA(wizard, className, sizeof className);
    EXPECT_STREQ(className, "LumaroClass");
    EXPECT_EQ(TextOf(wizard), "Lumaro Install");
    const auto style = static_cast<DWORD>(GetWindowLongA(wizard, GWL_STYLE));
    // These bits must be set and those in the next check must be clear; other bits are left open,
    // since Windows adds some of its own.
    const DWORD wanted = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX | WS_VISIBLE;
    EXPECT_EQ(style & wanted, wanted);
    EXPECT_EQ(style & (WS_CHILD | WS_THICKFRAME | WS_MINIMIZEBOX), 0u);
    const auto exStyle = static_cast<DWORD>(GetWindowLongA(wizard, GWL_EXSTYLE));
    EXPECT_EQ(exStyle & (WS_EX_APPWINDOW | WS_EX_CONTROLPARENT),
              static_cast<DWORD>(WS_EX_APPWINDOW | WS_EX_CONTROLPARENT));
    EXPECT_EQ(GetWindow(wizard, GW_OWNER), nullptr);
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    RECT rect{};
    GetWindowRect(wizard, &rect);
    // The centring counts with a width of 512 although the window is 520 wide. On a 1920 by 1080
    // desktop at 96 DPI the left edge is (1920 - 512) / 2 = 704 and the top (1080 - 360) / 2 =
    // 360.
    EXPECT_EQ(rect.left, (desktop.right - desktop.left - AtDpi(512)) / 2);
    EXPECT_EQ(rect.top, (desktop.bottom - desktop.top - AtDpi(360)) / 2);
    EXPECT_EQ(rect.right - rect.left, AtDpi(520));
    EXPECT_EQ(rect.bottom - rect.top, AtDpi(360));
    const auto classStyle = static_cast<UINT>(GetClassLongPtrA(wizard, GCL_STYLE));
    EXPECT_EQ(classStyle & (CS_HREDRAW | CS_VREDRAW), static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
    // Compares handles, not colours: the class must paint with the very brush that the run owns.
    EXPECT_EQ(reinterpret_cast<HBRUSH>(GetClassLongPtrA(wizard, GCLP_HBRBACKGROUND)),
              TheRun().BackgroundBrush.Get());
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrA(wizard, GCLP_HCURSOR)),
              LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_NE(GetClassLongPtrA(wizard, GCLP_HICON), 0);
}

// The system's message font at the window's DPI: readable, not the old 8-pixel one.
TEST_F(WizardTest, FontsAreTheMessageFontTitleAndNormal) {
    ASSERT_TRUE(StartUsual());
    NONCLIENTMETRICSA metrics{};
    // SystemParametersInfoA goes by this size and fails if it is not filled in.
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    const LOGFONTA& message = metrics.lfMessageFont;
    // The title's height is positive, which GDI takes as the height of the whole character cell.
    // The message font's height is taken over as the system gives it, sign included.
    struct {
        HFONT Font;
        LONG Height;
        LONG Weight;
    } fonts[] = {{TheRun().TitleFont.Get(), AtDpi(18), 700},
                 // The system's metrics are those of its own DPI, the window's the same here.
                 {TheRun().NormalFont.Get(), message.lfHeight, 400}};
    for (const auto& f : fonts) {
        LOGFONTA logFont{};
        ASSERT_EQ(GetObjectA(f.Font, sizeof logFont, &logFont), static_cast<int>(sizeof logFont));
        EXPECT_EQ(logFont.lfHeight, f.Height);
        EXPECT_EQ(logFont.lfWeight, f.Weight);
        EXPECT_EQ(logFont.lfItalic, 0);
        EXPECT_STREQ(logFont.lfFaceName, message.lfFaceName);
    }
    LOGFONTA normal{};
    GetObjectA(TheRun().NormalFont.Get(), sizeof normal, &normal);
    // A negative lfHeight means the height of the characters without internal leading, so the sign
    // is dropped before comparing: -12 passes at 96 DPI, where the least is 11.
    EXPECT_GE(std::abs(normal.lfHeight), AtDpi(11));
}

TEST_F(WizardTest, ControlsAreCreatedAsLaidOut) {
    ASSERT_TRUE(StartUsual());
    const auto& w = TheRun().Wizard;
    // Turns the real client width back into 96-DPI units, because the frame's width is the
    // system's affair. AtDpi(96) is simply the window's DPI, so 771 pixels at 144 DPI become 514.
    const int cw = [&] {  // in 96-DPI units
        RECT client{};
        GetClientRect(w.Window, &client);
        return MulDiv(client.right, 96, AtDpi(96));
    }();
    using W = setupkit::WizardWindow;
    const DWORD field = WS_EX_CLIENTEDGE;  // not a control parent: Tab must stop there
    // The rows stand in creation order, which the loop checks and Tab follows, so a new control
    // needs its row at the right place. The welcome line starts at -1 and is cw + 1 wide, which
    // puts its left and top edges outside the client area. Next ends at cw - 194 + 89 = cw - 105
    // and Cancel starts at cw - 97, leaving 8 units between them and, after Cancel's 89, 8 more to
    // the right edge.
    const ControlLayout layout[] = {
        {"welcome", &W::WelcomeLine, "Static",
         "Welcome to the installation program of Pictavia 1.0!", SS_CENTER, WS_EX_STATICEDGE, -1,
         -1, cw + 1, 49, Font::Title},
        {"source label", &W::SourceLabel, "Static", "Source folder:", SS_LEFT, 0, 8, 64, 150, 21,
         Font::Normal},
        {"destination label", &W::DestinationLabel, "Static", "Destination folder:", SS_LEFT, 0, 8,
         88, 150, 21, Font::Normal},
        {"uninstaller note", &W::UninstallerNote, "Static",
         "This program has an uninstall program too!", SS_LEFT, 0, 8, 224, 503, 21, Font::Normal},
        {"source field", &W::SourceField, "Edit", source_.Path(), ES_AUTOHSCROLL, field, 160, 64,
         347, 21, Font::Normal},
        {"destination field", &W::DestinationField, "Edit", "C:\\Program Files\\Pictavia",
         ES_AUTOHSCROLL, field, 160, 88, 347, 21, Font::Normal},
        {"browse", &W::BrowseButton, "Button", "Browse...", WS_TABSTOP, 0, 160, 115, 89, 25,
         Font::Normal},
        {"lower rule", &W::LowerRule, "Static", "", SS_SIMPLE, WS_EX_STATICEDGE, 0, 279, cw, 2,
         Font::None},
        {"upper rule", &W::UpperRule, "Static", "", SS_SIMPLE, WS_EX_STATICEDGE, 0, 49, cw, 2,
         Font::None},
        {"next", &W::NextButton, "Button", "Next >", WS_TABSTOP | BS_DEFPUSHBUTTON, 0, cw - 194,
         290, 89, 25, Font::Normal},
        {"cancel", &W::CancelButton, "Button", "Cancel", WS_TABSTOP, 0, cw - 97, 290, 89, 25,
         Font::Normal},
    };
    // Null stands for the first row, whose control has to be the wizard's first child; later ones
    // must follow the control before them.
    HWND previous = nullptr;
    for (const ControlLayout& c : layout) {
        SCOPED_TRACE(c.Name);
        HWND control = w.*c.Control;
        ASSERT_NE(control, nullptr);
        // Creation order is the order of the children.
        EXPECT_EQ(control,
                  previous ? GetWindow(previous, GW_HWNDNEXT) : GetWindow(w.Window, GW_CHILD));
        previous = control;
        char className[64] = {};
        GetClassNameA(control, className, sizeof className);
        // Window class names do not depend on case, so neither does the comparison.
        EXPECT_STRCASEEQ(className, c.ClassName);
        EXPECT_EQ(TextOf(control), c.Text);
        const auto style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
        EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | c.Style), WS_CHILD | WS_VISIBLE | c.Style);
        EXPECT_EQ(style & WS_DISABLED, 0u);
        // SS_LEFT is zero, so the mask check above would pass for any static. Here the type bits
        // are cut out and must really be zero.
        if (c.Style == SS_LEFT) {
            EXPECT_EQ(style & SS_TYPEMASK, static_cast<DWORD>(SS_LEFT));
        }
        const auto exStyle = static_cast<DWORD>(GetWindowLongA(control, GWL_EXSTYLE));
        EXPECT_EQ(exStyle & c.ExStyle, c.ExStyle);
        const RECT rect = RectInParent(control);
        EXPECT_EQ(rect.left, AtDpi(c.X));
        EXPECT_EQ(rect.top, AtDpi(c.Y));
        EXPECT_EQ(rect.right - rect.left, AtDpi(c.Width));
        EXPECT_EQ(rect.bottom - rect.top, AtDpi(c.Height));
        const auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
        const HFONT expected = c.FontKind == Font::Title    ? TheRun().TitleFont.Get()
                               : c.FontKind == Font::Normal ? TheRun().NormalFont.Get()
                                                            : nullptr;
        if (c.FontKind != Font::None) {
            EXPECT_EQ(font, expected);
        }
    }
}

// Run with the display's DPI set (PICTAVIA_EXPECTED_DPI names it): the wizard is shown at
// that DPI, so the system scales nothing as a bitmap.
TEST_F(WizardTest, IsShownAtTheDisplaysDpi) {
    ASSERT_TRUE(StartUsual());
    // Without the variable the display is taken to run at 96 DPI, so on a scaled display this test
    // needs the variable set.
    const char* expected = std::getenv("PICTAVIA_EXPECTED_DPI");
    const int dpi = AtDpi(96);
    EXPECT_EQ(dpi, expected ? std::atoi(expected) : 96);
    HDC screen = GetDC(nullptr);
    // Windows tells a process that is not DPI-aware 96 whatever the display has, so window and
    // screen could agree and still be scaled; the comparison with the expected value above rules
    // that out.
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), dpi);
    ReleaseDC(nullptr, screen);
}

// Every control's text, measured with the control's own font, fits inside the control.
TEST_F(WizardTest, NoTextIsWiderThanItsControl) {
    ASSERT_TRUE(StartUsual());
    const auto& w = TheRun().Wizard;
    for (HWND control : {w.WelcomeLine, w.SourceLabel, w.DestinationLabel, w.UninstallerNote,
                         w.BrowseButton, w.NextButton, w.CancelButton}) {
        const std::string text = TextOf(control);
        SCOPED_TRACE(text);
        HDC dc = GetDC(control);
        const auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
        // A device context from GetDC starts with the system's default font, so the control's own
        // font must be selected before measuring. The old one is put back before the context is
        // released.
        HGDIOBJ old = SelectObject(dc, font);
        SIZE extent{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(control, dc);
        RECT client{};
        GetClientRect(control, &client);
        EXPECT_LE(extent.cx, client.right);
        EXPECT_LE(metrics.tmHeight, client.bottom);
        // An empty text would fit anywhere, so the control must have some text for the two checks
        // above to mean anything.
        EXPECT_GT(extent.cx, 0);
    }
}

// Moved to a screen of another DPI, the wizard lays itself out again at that DPI.
TEST_F(WizardTest, FollowsADpiChange) {
    ASSERT_TRUE(StartUsual());
    const auto& w = TheRun().Wizard;
    // Doubling gives a DPI that surely differs from the present one. From 96 it becomes 192: the
    // window is then 1040 by 720, Next starts at 580 and is 50 high, and the title font is 36
    // high.
    const UINT dpi = setupkit::WindowDpi(w.Window) * 2;
    RECT suggested{10, 20, 10 + MulDiv(520, static_cast<int>(dpi), 96),
                   20 + MulDiv(360, static_cast<int>(dpi), 96)};
    // Sent as Windows would send it, with the new DPI in both halves of wParam and the proposed
    // window rectangle in lParam. SendMessageA returns after the wizard has handled it, so the new
    // layout can be read at once.
    SendMessageA(w.Window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));
    RECT window{};
    GetWindowRect(w.Window, &window);
    EXPECT_EQ(window.left, 10);
    EXPECT_EQ(window.right - window.left, MulDiv(520, static_cast<int>(dpi), 96));
    const RECT next = RectInParent(w.NextButton);
    EXPECT_EQ(next.top, MulDiv(290, static_cast<int>(dpi), 96));
    EXPECT_EQ(next.bottom - next.top, MulDiv(25, static_cast<int>(dpi), 96));
    const RECT label = RectInParent(w.DestinationLabel);
    EXPECT_EQ(label.left, MulDiv(8, static_cast<int>(dpi), 96));
    EXPECT_EQ(label.right - label.left, MulDiv(150, static_cast<int>(dpi), 96));
    LOGFONTA title{};
    // The font is asked of the control and not taken from TheRun(), which shows that the control
    // was handed the new font. The last check does the same for the normal font, whose handle must
    // be the run's current one.
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(w.WelcomeLine, WM_GETFONT, 0, 0)), sizeof title,
               &title);
    EXPECT_EQ(title.lfHeight, MulDiv(18, static_cast<int>(dpi), 96));
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(w.NextButton, WM_GETFONT, 0, 0)),
              TheRun().NormalFont.Get());
}

TEST_F(WizardTest, StaticsDrawTransparentlyOnTheirBrushes) {
    ASSERT_TRUE(StartUsual());
    const auto& w = TheRun().Wizard;
    const auto white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    const HBRUSH face = TheRun().BackgroundBrush.Get();
    // The welcome line alone lies on white. The two rules are statics too and are asked for their
    // colours like the labels.
    const struct {
        HWND Control;
        HBRUSH Brush;
    } cases[] = {{w.WelcomeLine, white},    {w.SourceLabel, face}, {w.DestinationLabel, face},
                 {w.UninstallerNote, face}, {w.LowerRule, face},   {w.UpperRule, face}};
    for (const auto& c : cases) {
        EXPECT_EQ(setupkit_test::StaticColours(w.Window, c.Control),
                  std::make_pair(c.Brush, TRANSPARENT));
    }
    LOGBRUSH logBrush{};
    // The handle alone says nothing about the colour, so the brush itself is read and compared
    // with the system's button face.
    GetObjectA(face, sizeof logBrush, &logBrush);
    EXPECT_EQ(logBrush.lbColor, GetSysColor(COLOR_BTNFACE));
}

// What the folder dialog returns and what the destination field must then show. No value in Picked
// stands for a cancelled dialog.
struct BrowseCase {
    std::optional<std::string> Picked;
    std::string Destination;
};

class BrowseTest : public WizardTest, public testing::WithParamInterface<BrowseCase> {};

TEST_P(BrowseTest, SetsDestinationBelowThePickedFolder) {
    ASSERT_TRUE(StartUsual());
    // Must be set before the click, because the dialog is answered while BM_CLICK is still being
    // handled.
    user_.Picked = GetParam().Picked;
    SendMessageA(TheRun().Wizard.BrowseButton, BM_CLICK, 0, 0);
    ASSERT_EQ(user_.DialogTitles.size(), 1u);
    EXPECT_EQ(user_.DialogTitles[0], "Choose destination folder");
    EXPECT_EQ(TextOf(TheRun().Wizard.DestinationField), GetParam().Destination);
    EXPECT_FALSE(QuitPosted());
}

INSTANTIATE_TEST_SUITE_P(Cases, BrowseTest,
                         testing::Values(BrowseCase{"C:\\Apps", "C:\\Apps\\Pictavia"},
                                         BrowseCase{"D:\\", "D:\\Pictavia"},
                                         BrowseCase{"C:\\Apps\\", "C:\\Apps\\Pictavia"},
                                         BrowseCase{std::nullopt, "C:\\Program Files\\Pictavia"}));

TEST_F(WizardTest, CancelThenNoKeepsTheWizard) {
    ASSERT_TRUE(StartUsual());
    user_.Answers = {IDNO};
    SendMessageA(TheRun().Wizard.CancelButton, BM_CLICK, 0, 0);
    ASSERT_EQ(user_.Boxes.size(), 1u);
    const auto& box = user_.Boxes[0];
    EXPECT_EQ(box.Text, "Do you really want to quit the program?");
    EXPECT_EQ(box.Caption, "Quit program");
    // The whole value is compared, so an added flag such as another default button would fail
    // here.
    EXPECT_EQ(box.Type, static_cast<UINT>(MB_ICONQUESTION | MB_YESNO));
    EXPECT_EQ(box.Owner, TheRun().Wizard.Window);
    EXPECT_FALSE(QuitPosted());
    EXPECT_TRUE(IsWindowVisible(TheRun().Wizard.Window));
}

TEST_F(WizardTest, CancelThenYesEndsWithoutInstalling) {
    ScratchFolder target("wizard-target");
    ASSERT_TRUE(StartUsual());
    // Not created, only named: if it exists at the end, the setup has installed something in spite
    // of the cancel.
    const std::string destination = target.Path() + "Product";
    SetWindowTextA(TheRun().Wizard.DestinationField, destination.c_str());
    user_.Answers = {IDYES};
    SendMessageA(TheRun().Wizard.CancelButton, BM_CLICK, 0, 0);
    EXPECT_TRUE(QuitPosted());
    // Returns because the WM_QUIT is still pending; QuitPosted did not take it out.
    setupkit::RunMessageLoop();
    EXPECT_EQ(user_.Boxes.size(), 1u);
    EXPECT_FALSE(setupkit_test::Exists(destination));
    EXPECT_FALSE(setupkit_test::Exists(setupkit_test::ProgramsFolder() + "Pictavia Menu"));
}

TEST_F(WizardTest, CloseBoxEndsWithoutAQuestion) {
    ScratchFolder target("wizard-target");
    ASSERT_TRUE(StartUsual());
    const std::string destination = target.Path() + "Product";
    SetWindowTextA(TheRun().Wizard.DestinationField, destination.c_str());
    // Kept in a variable because the handle is needed after the loop, to ask whether that window
    // is gone.
    HWND wizard = TheRun().Wizard.Window;
    SendMessageA(wizard, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(QuitPosted());
    setupkit::RunMessageLoop();
    EXPECT_TRUE(user_.Boxes.empty());
    EXPECT_FALSE(IsWindow(wizard));
    EXPECT_FALSE(setupkit_test::Exists(destination));
}

TEST_F(WizardTest, EditNotificationsAreIgnored) {
    ASSERT_TRUE(StartUsual());
    HWND field = TheRun().Wizard.DestinationField;
    SetWindowTextA(field, "C:\\Elsewhere");  // sends EN_CHANGE to the wizard
    // The handle is that of Next but the code is EN_SETFOCUS, not BN_CLICKED. A wizard that looked
    // at the handle alone would take this for a click and start the installation.
    SendMessageA(TheRun().Wizard.Window, WM_COMMAND, MAKEWPARAM(0, EN_SETFOCUS),
                 reinterpret_cast<LPARAM>(TheRun().Wizard.NextButton));
    EXPECT_TRUE(user_.Boxes.empty());
    EXPECT_FALSE(QuitPosted());
    EXPECT_TRUE(IsWindowVisible(TheRun().Wizard.Window));
}

TEST_F(WizardTest, EmptyFieldAsksForTheFolders) {
    ASSERT_TRUE(StartUsual());
    SetWindowTextA(TheRun().Wizard.DestinationField, "");
    SendMessageA(TheRun().Wizard.NextButton, BM_CLICK, 0, 0);
    ASSERT_EQ(user_.Boxes.size(), 1u);
    EXPECT_EQ(user_.Boxes[0].Text, "Please fill in the source and destination folders!");
    EXPECT_FALSE(QuitPosted());
    EXPECT_TRUE(IsWindowVisible(TheRun().Wizard.Window));
    // The refusal must come before the progress window is created, not merely before files are
    // copied.
    EXPECT_EQ(TheRun().Progress.Window, nullptr);
}

TEST_F(WizardTest, FieldsHoldAtMost255Characters) {
    ASSERT_TRUE(StartUsual());
    const std::string longText(300, 'x');
    // WM_SETTEXT is not bound by an edit control's text limit, so it cannot show the limit by
    // itself. Selecting everything (0 to -1) and replacing it counts as input, and there the 300
    // characters are cut to 255.
    SendMessageA(TheRun().Wizard.DestinationField, WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(longText.c_str()));
    SendMessageA(TheRun().Wizard.DestinationField, EM_SETSEL, 0, -1);
    SendMessageA(TheRun().Wizard.DestinationField, EM_REPLACESEL, FALSE,
                 reinterpret_cast<LPARAM>(longText.c_str()));
    EXPECT_EQ(GetWindowTextLengthA(TheRun().Wizard.DestinationField), 255);
}

// The whole program: start-up failures and the top-level report, with their exit codes.
class ProgramTest : public testing::Test {
  protected:
    // Nothing is ended here as in WizardTest, since RunSetup has already run to its exit code.
    // Only leftover messages are cleared for the next test.
    void TearDown() override {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    ScratchFolder source_{"program-" + setupkit_test::TestName()};
    ScriptedUser user_;
};

TEST_F(ProgramTest, CorruptedDescriptionIsReportedBeforeAnyWindow) {
    // The third log holds nothing but the byte 0x1A, the old end-of-text mark, and must be
    // reported like an empty file.
    const std::pair<std::string, std::string> corrupted[] = {
        {"", "The file is empty."},
        {"Lumaro Setupkit 2.0 - Install.log\n", "Line 1: lines end with LF instead of CR LF."},
        {"\x1A", "The file is empty."}};
    for (const auto& [log, problem] : corrupted) {
        setupkit_test::WriteFile(source_.Path() + "Install.log", log);
        const setupkit::WinRegistry registry;
        // A description that cannot be used is told to the user but still gives exit code 0. Each
        // run adds one box, so box i belongs to entry i, and the deleted file below gives the
        // fourth.
        EXPECT_EQ(setupkit::RunSetup(GetModuleHandleA(nullptr), source_.Path(), registry), 0);
    }
    DeleteFileA((source_.Path() + "Install.log").c_str());
    const setupkit::WinRegistry registry;
    EXPECT_EQ(setupkit::RunSetup(GetModuleHandleA(nullptr), source_.Path(), registry), 0);
    ASSERT_EQ(user_.Boxes.size(), 4u);
    const std::string fixed =
        "The file Install.log is corrupted! The installation can not be done!";
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(user_.Boxes[i].Text, fixed + "\r\n" + corrupted[i].second);
    }
    EXPECT_EQ(user_.Boxes[3].Text, fixed + "\r\nThe file " + source_.Path() +
                                       "Install.log is missing or can not be opened.");
    for (const auto& box : user_.Boxes) {
        EXPECT_EQ(box.Caption, "Installation canceled!");
        EXPECT_EQ(box.Type, static_cast<UINT>(MB_ICONINFORMATION));
        EXPECT_EQ(box.Owner, nullptr);
    }
    EXPECT_FALSE(setupkit_test::HasOwnWindowOfClass("LumaroClass"));
}

TEST_F(ProgramTest, RegistryErrorEndsWithApplicationError) {
    const char* scratchKey = "Software\\SetupkitTest\\Machine";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, scratchKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    const DWORD number = 1;
    // A number is stored where the setup expects text. The log written below is well formed, so
    // this value is what stops the run.
    RegSetValueExA(key, "ProgramFilesDir", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                   sizeof number);
    RegCloseKey(key);
    setupkit_test::WriteFile(source_.Path() + "Install.log",
                             setupkit_test::InstallLog("P", "P", "P", {}));
    const setupkit_test::RedirectedMachineRegistry registry(scratchKey);
    // Exit code 1 comes with the top-level error report, unlike the 0 of the start-up failures
    // reported by the other tests here.
    EXPECT_EQ(setupkit::RunSetup(GetModuleHandleA(nullptr), source_.Path(), registry), 1);
    // Removed before the ASSERT below, which would leave the test early and the key in the user's
    // registry.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\SetupkitTest");
    ASSERT_EQ(user_.Boxes.size(), 1u);
    EXPECT_EQ(user_.Boxes[0].Text, "Invalid data type for 'ProgramFilesDir'");
    EXPECT_EQ(user_.Boxes[0].Caption, "Application Error");
    EXPECT_EQ(user_.Boxes[0].Type, static_cast<UINT>(MB_ICONERROR | MB_TASKMODAL));
    EXPECT_EQ(user_.Boxes[0].Owner, nullptr);
}

TEST_F(ProgramTest, ClassRegistrationFailureIsReported) {
    setupkit_test::WriteFile(source_.Path() + "Install.log",
                             setupkit_test::InstallLog("P", "P", "P", {}));
    WNDCLASSA taken{};
    taken.lpfnWndProc = DefWindowProcA;
    taken.hInstance = GetModuleHandleA(nullptr);
    taken.lpszClassName = "LumaroClass";
    // Takes the name first, for the same module, so that the setup's own registration of it must
    // fail.
    ASSERT_NE(RegisterClassA(&taken), 0);
    const setupkit::WinRegistry registry;
    const int exitCode = setupkit::RunSetup(GetModuleHandleA(nullptr), source_.Path(), registry);
    // Given back straight after the run, before any check, because later tests in this process
    // need the name for the real wizard.
    UnregisterClassA("LumaroClass", GetModuleHandleA(nullptr));
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(user_.Boxes.size(), 1u);
    EXPECT_EQ(user_.Boxes[0].Text, "Can not Register Class");
    EXPECT_EQ(user_.Boxes[0].Caption, "(default)");
    EXPECT_EQ(user_.Boxes[0].Type, static_cast<UINT>(MB_ICONERROR | MB_TASKMODAL));
}

}  // namespace

namespace {

// Keys go through the program's own loop, as a user's would.
class WizardKeysTest : public WizardTest {
  protected:
    // Handles one key and everything that follows from it. When it returns the queue is empty and
    // a WM_QUIT has been taken out, so a test must look at quit_ and not at QuitPosted.
    void Press(WPARAM key) {
        // Posted and not sent: a sent message would go straight to the control's window procedure,
        // past the loop where Tab, Enter and Escape get their dialog meaning.
        PostMessageA(GetFocus(), WM_KEYDOWN, key, 0);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit_ = true;
                continue;
            }
            setupkit::DispatchSetupMessage(message);
        }
    }
    bool quit_ = false;
};

TEST_F(WizardKeysTest, TabWalksFieldsAndButtonsInOrder) {
    ASSERT_TRUE(StartUsual());
    const setupkit::WizardWindow& w = TheRun().Wizard;
    EXPECT_EQ(GetFocus(), w.NextButton);
    // The focus starts on Next, so the first Tab goes to Cancel, the last control, and the second
    // wraps round to the source field. Labels and rules are passed over.
    const HWND order[] = {w.CancelButton, w.SourceField, w.DestinationField, w.BrowseButton,
                          w.NextButton};
    for (HWND expected : order) {
        Press(VK_TAB);
        EXPECT_EQ(GetFocus(), expected);
    }
}

TEST_F(WizardKeysTest, EnterClicksTheFocusedButtonOrNext) {
    ASSERT_TRUE(StartUsual());
    const setupkit::WizardWindow& w = TheRun().Wizard;
    // Covers the two questions only; the closing message of the installation finds the queue empty
    // and gets IDOK.
    user_.Answers = {IDNO, IDNO};
    SetFocus(w.CancelButton);
    Press(VK_RETURN);
    SetFocus(w.DestinationField);
    // Escape acts as Cancel from any field, so it asks the same question as Enter on the Cancel
    // button did.
    Press(VK_ESCAPE);
    ASSERT_EQ(user_.Boxes.size(), 2u);
    EXPECT_EQ(user_.Boxes[0].Text, "Do you really want to quit the program?");
    EXPECT_EQ(user_.Boxes[1].Text, "Do you really want to quit the program?");

    ScratchFolder target("keys-target");
    // This time the installation really runs, so the file named in the log has to exist in the
    // source folder.
    setupkit_test::WriteFile(source_.Path() + "a.txt", "a");
    SetWindowTextA(w.DestinationField, (target.Path() + "Product").c_str());
    SetFocus(w.DestinationField);
    // The focus is in an edit field, so Enter goes to the default button, which is Next.
    Press(VK_RETURN);
    // The installation writes to the user's real Start menu. The folder is removed before the
    // checks so that it goes even when one of them fails.
    setupkit_test::RemoveTree(setupkit_test::ProgramsFolder() + "Pictavia Menu");
    ASSERT_EQ(user_.Boxes.size(), 3u);
    EXPECT_EQ(user_.Boxes[2].Text, "The installation is finished!");
    EXPECT_EQ(setupkit_test::ReadFile(target.Path() + "Product\\a.txt"), "a");
    EXPECT_TRUE(quit_);
}

}  // namespace

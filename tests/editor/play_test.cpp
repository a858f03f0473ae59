// Play: the show full screen from the editor, as a user sees it on the screen.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "captiontext/fontfolders.h"
#include "captiontext/layout.h"
#include "compositor/slidecompositor.h"
#include "display/play.h"
#include "display/playcaption.h"
#include "document/projecttext.h"
#include "harness.h"
#include "winui/handles.h"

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

// Play's captions: broken where the pages break them and drawn in glyphs.
class PlayCaptionTest : public PlayTest {
  protected:
    static constexpr COLORREF kWhite = RGB(255, 255, 255);

    // The wide red picture (2:1, filling its 2:1 page) once per caption, at
    // a large size, white letters outlined in black.
    void AddCaptioned(const std::vector<std::string>& captions) {
        std::vector<std::string> paths(captions.size(), PicturePath("wide.bmp"));
        AddPictures(paths);
        pictavia::TShowSettings& s = View().Doc().Settings;
        s.FadeDuration = 100;
        s.StopTime = 60000;
        s.BackgroundColor = kBlack;
        s.FontSize = 48;
        s.TextPosX = 5;
        s.TextPosY = 10;  // the lines stay above the middle, which tells the picture
        s.TextColor = kWhite;
        s.TextBorderColor = kBlack;
        for (size_t i = 0; i < captions.size(); ++i) {
            View().Doc().SetCaption(int32_t(i + 1), captions[i].c_str());
        }
    }
    static pictavia::SlideBox WholePage() {
        return {0, 0, double(pictavia::kPageWidth), double(pictavia::kPageWidth / 2)};
    }
    // The lines the pages break the caption into, in the fonts they embed.
    std::vector<std::string> PagesLines(const std::string& caption) const {
        const auto placed = captiontext::CaptionFonts(captiontext::CaptionFontFolders())
                                .Place(caption, View().Doc().Settings, WholePage());
        return placed ? placed->Place.Lines : std::vector<std::string>{"<no caption font>"};
    }
    // Plays from picture n; the lines drawn once its slide is on the screen.
    std::vector<std::string> PlayedLines(int32_t n) {
        Dialogs.MenuAnswers = {UINT(pictavia::IdPlayFromHereCmd)};
        GridPress(CellCenter(n - 1).x, CellCenter(n - 1).y, WM_RBUTTONDOWN);
        EXPECT_NE(PlayWindow(), nullptr);
        EXPECT_EQ(View().Doc().SelectedPic, n);
        EXPECT_TRUE(WaitForCentre(kRed)) << std::hex << Centre();
        PumpFor(300);  // the fade has ended
        const std::vector<std::string> lines =
            PlayWindow() != nullptr ? View().Player()->CaptionLines(n) : std::vector<std::string>();
        return lines;
    }
    void LeavePlay() {
        Key(PlayWindow(), VK_ESCAPE);
        Pump();
    }
    // Which pixels of the picture's area on the screen are not its red: the
    // caption's letters and outline.
    std::vector<bool> Ink() const {
        RECT r{};
        GetWindowRect(PlayWindow(), &r);
        const int width = r.right - r.left, height = r.bottom - r.top;
        const pictavia::PageOnScreen screen({pictavia::kPageWidth, pictavia::kPageWidth / 2}, width,
                                            height);
        const int left = screen.X(0), top = screen.Y(WholePage().Height);
        const int w = screen.X(WholePage().Width) - left, h = screen.Y(0) - top;
        BITMAPINFO info{};
        info.bmiHeader = {sizeof info.bmiHeader, w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        winui::BitmapHandle bitmap(
            CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        winui::DcHandle memory = winui::CreateMemoryDc(nullptr);
        const HGDIOBJ old = SelectObject(memory.Get(), bitmap.Get());
        HDC dc = GetDC(nullptr);
        BitBlt(memory.Get(), 0, 0, w, h, dc, r.left + left, r.top + top, SRCCOPY);
        ReleaseDC(nullptr, dc);
        GdiFlush();
        std::vector<bool> ink(size_t(w) * size_t(h));
        const auto* pixels = static_cast<const uint32_t*>(bits);
        for (size_t i = 0; i < ink.size(); ++i) {
            const uint32_t p = pixels[i];
            ink[i] = !Near(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF), kRed);
        }
        SelectObject(memory.Get(), old);
        return ink;
    }
    // The ink of the picture's columns from page x `from` to `to`.
    std::vector<bool> InkBetween(const std::vector<bool>& ink, double from, double to) const {
        RECT r{};
        GetWindowRect(PlayWindow(), &r);
        const pictavia::PageOnScreen screen({pictavia::kPageWidth, pictavia::kPageWidth / 2},
                                            r.right - r.left, r.bottom - r.top);
        const int w = screen.X(WholePage().Width) - screen.X(0);
        const int left = screen.X(from) - screen.X(0), right = screen.X(to) - screen.X(0);
        std::vector<bool> columns;
        for (size_t i = 0; w > 0 && i < ink.size(); ++i) {
            const int x = int(i % size_t(w));
            if (x >= left && x < right) {
                columns.push_back(ink[i]);
            }
        }
        return columns;
    }
    static size_t Count(const std::vector<bool>& ink) {
        return size_t(std::count(ink.begin(), ink.end(), true));
    }
    static size_t Differing(const std::vector<bool>& a, const std::vector<bool>& b) {
        size_t count = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            count += a[i] != b[i] ? 1 : 0;
        }
        return count;
    }
    // The caption's characters without its spaces (where lines break).
    static std::u32string WithoutSpaces(const std::string& utf8) {
        std::u32string characters;
        pictavia::Utf8ToCharacters(utf8, characters);
        std::erase(characters, U' ');
        return characters;
    }
};

struct ScriptCaptions {
    const char* script;
    const char* caption;  // long enough to take several lines
    const char* other;    // a line of other letters of the same script
};

const ScriptCaptions kScriptCaptions[] = {
    {"Greek",
     "Καλημέρα από την Αθήνα, όπου ο ήλιος λάμπει πάνω από την Ακρόπολη και τα σοκάκια της Πλάκας",
     "Φθινόπωρο στη Θεσσαλονίκη"},
    {"Cyrillic",
     "Привет из Москвы, где над Красной площадью идёт снег и горят огни вечернего города",
     "Щука жуёт цыплёнка в гостях"},
    // Han letters only, so that each line is one run (kana would start runs
    // of their own, whose places would tell apart even boxes).
    {"Chinese", "北京的秋天天高云淡香山红叶与古老胡同里的灯笼一起迎接远方来的客人",
     "上海外滩夜晚灯火辉煌江水流淌"},
};

class PlayScriptTest : public PlayCaptionTest,
                       public ::testing::WithParamInterface<ScriptCaptions> {};

// The lines are the pages' lines, whole characters with none lost. The
// letters are glyphs, not one empty box repeated: two lines of as many
// different letters leave different ink.
TEST_P(PlayScriptTest, BreaksAsOnThePagesAndShowsGlyphs) {
    const ScriptCaptions& c = GetParam();
    const std::string start = pictavia::CharactersToUtf8(
        pictavia::DecodeUtf8(c.caption).substr(0, pictavia::DecodeUtf8(c.other).size()));
    AddCaptioned({c.caption, c.other, start});

    const std::vector<std::string> lines = PlayedLines(1);
    EXPECT_GT(lines.size(), 1u);
    EXPECT_EQ(lines, PagesLines(c.caption));
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_TRUE(pictavia::IsUtf8(line)) << line;
        joined += line;
    }
    EXPECT_EQ(WithoutSpaces(joined), WithoutSpaces(c.caption));
    EXPECT_GT(Count(Ink()), 2000u);
    LeavePlay();

    EXPECT_EQ(PlayedLines(2), std::vector<std::string>{c.other});
    const std::vector<bool> otherInk = Ink();
    LeavePlay();
    EXPECT_EQ(PlayedLines(3), std::vector<std::string>{start});
    const std::vector<bool> startInk = Ink();
    LeavePlay();
    EXPECT_GT(Count(otherInk), 1000u);
    EXPECT_GT(Differing(otherInk, startInk), Count(otherInk) / 4);
}

INSTANTIATE_TEST_SUITE_P(PlayCaptions, PlayScriptTest, ::testing::ValuesIn(kScriptCaptions),
                         [](const ::testing::TestParamInfo<ScriptCaptions>& info) {
                             return std::string(info.param.script);
                         });

// A caption WinAnsi can show breaks in Helvetica's widths of its Windows-1252
// letters, as on the pages (its accented letters are one character each).
TEST_F(PlayCaptionTest, WinAnsiCaptionsBreakInHelveticaWidths) {
    const std::string caption =
        "Café crème à côté de l'église élégante près du théâtre où les étés sont très ensoleillés";
    AddCaptioned({caption});
    std::string ansi;
    char32_t unstorable = 0;
    ASSERT_TRUE(pictavia::Utf8ToWindows1252(caption, ansi, unstorable));
    std::vector<std::string> expected;
    for (const std::string& line :
         pictavia::PlaceCaption(ansi.c_str(), View().Doc().Settings, WholePage()).Lines) {
        expected.push_back(pictavia::Windows1252ToUtf8(line));
    }
    EXPECT_GT(expected.size(), 1u);
    EXPECT_EQ(PlayedLines(1), expected);
    EXPECT_GT(Count(Ink()), 2000u);
    LeavePlay();
}

// Without the caption fonts the caption is drawn as the pages draw it then:
// a '?' for each character WinAnsi lacks, broken in Helvetica's widths.
TEST_F(PlayCaptionTest, WithoutTheCaptionFontsQuestionMarksAsOnThePages) {
    const std::string folder = std::string(PICTAVIA_TEST_TMP) + "/play-no-fonts";
    CreateDirectoryA(folder.c_str(), nullptr);
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string fonts = program;
    fonts = fonts.substr(0, fonts.find_last_of('\\')) + "\\fonts\\";
    ASSERT_TRUE(CopyFileA((fonts + "LiberationSans-Regular.ttf").c_str(),
                          (folder + "\\LiberationSans-Regular.ttf").c_str(), FALSE));
    _putenv_s("PICTAVIA_FONTS", folder.c_str());
    const std::string caption =
        std::string(kScriptCaptions[2].caption) + kScriptCaptions[2].caption;
    AddCaptioned({caption});
    const std::vector<std::string> lines = PlayedLines(1);
    _putenv_s("PICTAVIA_FONTS", "");
    const std::string marks(pictavia::DecodeUtf8(caption).size(), '?');
    EXPECT_GT(lines.size(), 1u);
    EXPECT_EQ(lines,
              pictavia::PlaceCaption(marks.c_str(), View().Doc().Settings, WholePage()).Lines);
    EXPECT_GT(Count(Ink()), 1000u);
    LeavePlay();
}

// The screen shows the compositor's frame of the same moment, as the video
// has it: a Japanese caption on its picture, taken from the screen.
TEST_F(PlayCaptionTest, ScreenShowsTheCompositorsFrame) {
    AddCaptioned({"夜の港と船の灯りが岸壁に並ぶ風景、遠くの山の上に月が昇る"});
    EXPECT_GT(PlayedLines(1).size(), 1u);
    RECT r{};
    GetWindowRect(PlayWindow(), &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    winui::BitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    winui::DcHandle memory = winui::CreateMemoryDc(nullptr);
    const HGDIOBJ old = SelectObject(memory.Get(), bitmap.Get());
    HDC dc = GetDC(nullptr);
    BitBlt(memory.Get(), 0, 0, width, height, dc, r.left, r.top, SRCCOPY);
    ReleaseDC(nullptr, dc);
    GdiFlush();
    const pictavia::ShowFrame moment = View().Player()->Frame();
    pictavia::SlideCompositor compositor(pictavia::ContentOf(View().Doc()),
                                         pictavia::PictureSize{width, height});
    const pictavia::RgbFrame& frame = compositor.Compose(moment);
    ASSERT_EQ(frame.Width, width);
    ASSERT_EQ(frame.Height, height);
    const auto* screen = static_cast<const uint32_t*>(bits);
    int64_t total = 0, differing = 0;
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        const uint8_t* rgb = frame.Pixels.data() + i * 3;
        const int d[3] = {std::abs(int((screen[i] >> 16) & 0xFF) - rgb[0]),
                          std::abs(int((screen[i] >> 8) & 0xFF) - rgb[1]),
                          std::abs(int(screen[i] & 0xFF) - rgb[2])};
        total += d[0] + d[1] + d[2];
        differing += std::max({d[0], d[1], d[2]}) > 8 ? 1 : 0;
    }
    SelectObject(memory.Get(), old);
    const double pixels = double(width) * height;
    EXPECT_LT(double(total) / (3 * pixels), 0.5) << "mean difference per channel";
    EXPECT_LT(double(differing), pixels / 1000) << "pixels that differ by more than 8";
    LeavePlay();
}

// The rows of the play window's middle column that show the colour: the
// first and one past the last; {0, 0} when none does.
std::pair<int, int> RowsShowing(HWND window, COLORREF color) {
    RECT r{};
    GetWindowRect(window, &r);
    const int x = (r.left + r.right) / 2;
    HDC screen = GetDC(nullptr);
    int first = -1, last = -1;
    for (int y = r.top; y < r.bottom; ++y) {
        if (Near(GetPixel(screen, x, y), color)) {
            first = first < 0 ? y - r.top : first;
            last = y - r.top;
        }
    }
    ReleaseDC(nullptr, screen);
    return first < 0 ? std::pair{0, 0} : std::pair{first, last + 1};
}

// Ctrl+R turns "halves" (red left, blue right) a quarter clockwise: Play shows
// the red half on top, as the viewer and the pages do. Turned, both pictures
// are portraits, so the pages are portrait and "tall" fills its page's height.
TEST_F(PlayTest, TurnedPicturePlaysTurnedOnThePagesShape) {
    AddPictures({PicturePath("halves.bmp"), PicturePath("tall.bmp")});
    pictavia::TShowSettings& s = View().Doc().Settings;
    s.FadeDuration = 100;
    s.StopTime = 60000;
    s.Bleeding = false;
    s.BackgroundColor = kBlack;
    PressCell(0);
    CtrlKey(View().Grid().KeyField(), 'R');
    ASSERT_EQ(View().Doc().Entry(0)->Turn, 1);

    Key(View().Grid().KeyField(), VK_F5);
    ASSERT_NE(PlayWindow(), nullptr);
    // The middle lies on the edge between the halves: the red half is waited for.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (RowsShowing(PlayWindow(), kRed).second == 0 && std::chrono::steady_clock::now() < end) {
        PumpFor(20);
    }
    PumpFor(300);  // the fade has ended
    const auto red = RowsShowing(PlayWindow(), kRed);
    const auto blue = RowsShowing(PlayWindow(), kBlue);
    EXPECT_GT(red.second - red.first, 50) << "the red half lies across the middle column";
    EXPECT_GT(blue.second - blue.first, 50);
    EXPECT_LE(red.second, blue.first + 2) << "red above blue";

    Key(PlayWindow(), VK_RIGHT);
    ASSERT_TRUE(WaitForCentre(kGreen, 3000));
    PumpFor(300);
    RECT r{};
    GetWindowRect(PlayWindow(), &r);
    const pictavia::PictureSize turned[] = {{100, 200}, {100, 200}};
    const pictavia::PictureSize page = pictavia::SlidePageSize(turned);
    const pictavia::PageOnScreen screen(page, r.right - r.left, r.bottom - r.top);
    const pictavia::SlideBox box = pictavia::PictureBoxOnPage({100, 200}, page);
    const auto green = RowsShowing(PlayWindow(), kGreen);
    EXPECT_NEAR(green.first, screen.Y(box.Y + box.Height), 2);
    EXPECT_NEAR(green.second, screen.Y(box.Y), 2);
    Key(PlayWindow(), VK_ESCAPE);
    Pump();
}

// A number in a right-to-left caption keeps its digits' order and stands left
// of the word before it, as on the pages: the columns where "שלום 2024" starts
// show the same ink as those of "2024 Ω", whose number is drawn first in the
// same font at the same place.
TEST_F(PlayCaptionTest, NumbersInRightToLeftCaptionsStandAsOnThePages) {
    const std::string hebrew = "שלום 2024";
    AddCaptioned({hebrew, "2024 Ω"});
    const auto placed = captiontext::CaptionFonts(captiontext::CaptionFontFolders())
                            .Place(hebrew, View().Doc().Settings, WholePage());
    ASSERT_TRUE(placed.has_value());
    ASSERT_EQ(placed->Runs.size(), 1u);
    ASSERT_EQ(placed->Runs[0].size(), 2u);
    EXPECT_EQ(placed->Runs[0][0].Text, "2024");
    const double from = placed->Place.X;
    const double to = from + placed->Runs[0][0].Width * placed->Place.FontSize;

    EXPECT_EQ(PlayedLines(1), std::vector<std::string>{hebrew});
    const std::vector<bool> number = InkBetween(Ink(), from, to);
    LeavePlay();
    EXPECT_EQ(PlayedLines(2), std::vector<std::string>{"2024 Ω"});
    const std::vector<bool> reference = InkBetween(Ink(), from, to);
    LeavePlay();
    EXPECT_GT(Count(reference), 300u);
    EXPECT_LT(Differing(number, reference), Count(reference) / 5);
}

TEST_F(PlayTest, NothingToPlayWithoutPictures) {
    Key(View().Grid().KeyField(), VK_F5);
    EXPECT_EQ(PlayWindow(), nullptr);
}

}  // namespace
}  // namespace edtest

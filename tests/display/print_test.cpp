// The print dialog worked through its real window, and real printing to the
// CUPS queue that run_print_test.sh starts (its PDFs are checked there with
// poppler). The current printer is that queue: A4, in the driver's resolution.
#include <gtest/gtest.h>
#include <windows.h>

#include <winspool.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "canvas.h"
#include "display/PrintFUnit.h"
#include "display/printstore.h"
#include "modal_script.h"
#include "winui/seam.h"

namespace pictavia {
namespace {

using test::ModalScript;
using test::Rgb;
using test::TestDib;
using test::WinPath;

// Form() finds the dialog by this title and the scripts are given the same text, so it has to
// match the window's caption exactly.
const char* const kCaption = "Print picture...";

// The window is looked up anew on each call, so no handle is carried over from one dialog to the
// next. The result is null while no window has the title.
HWND Form() {
    return FindWindowA(nullptr, kCaption);
}
HWND Item(int id) {
    return GetDlgItem(Form(), id);
}
bool Checked(int id) {
    return SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
// The message is sent, not posted, so the button's handler has run by the time Click returns. For
// the setup button that includes the print dialog hook.
void Click(int id) {
    SendMessageA(Item(id), BM_CLICK, 0, 0);
}
// Text that does not start with a number reads as 0, which lies outside the 1..100 the percentages
// are held to.
int Percent(int id) {
    char text[16];
    GetWindowTextA(Item(id), text, sizeof text);
    return std::atoi(text);
}
// Replaces the whole text, which notifies the dialog as typing would. The tests read the
// percentage derived from it in the next script step, not in the step that typed.
void Type(int id, int value) {
    SetWindowTextA(Item(id), std::to_string(value).c_str());
}
// Reads what is really on the screen, at a point counted from the paint box's own top left corner.
// The result has the COLORREF layout and can be compared directly with Rgb and GetSysColor.
uint32_t Preview(int x, int y) {
    HDC dc = GetDC(Item(kPrintPaintBox));
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(Item(kPrintPaintBox), dc);
    return c;
}

// Width and Height are the printable area in device pixels, smaller than the sheet when the
// printer has margins. The offsets lead from the sheet's edge to that area, and the Dpi values
// give the pixels per inch.
struct Page {
    int Width, Height, OffsetX, OffsetY, DpiX, DpiY;
};

// The default printer's page, read straight from the driver.
Page DefaultPage() {
    char name[256];
    // Goes in as the capacity of the buffer and comes back as the length of the name, so it has to
    // be set before the call.
    DWORD size = sizeof name;
    EXPECT_TRUE(GetDefaultPrinterA(name, &size))
        << "run_print_test.sh makes a CUPS queue the default printer";
    HDC dc = CreateDCA(nullptr, name, nullptr, nullptr);
    Page p{GetDeviceCaps(dc, HORZRES),         GetDeviceCaps(dc, VERTRES),
           GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY),
           GetDeviceCaps(dc, LOGPIXELSX),      GetDeviceCaps(dc, LOGPIXELSY)};
    // Only the numbers leave the function, so the device context can go at once.
    DeleteDC(dc);
    return p;
}

// A picture of left half red and right half blue.
class HalvesPicture : public TestDib {
  public:
    HalvesPicture(int w, int h) : TestDib(w, h, 24) {
        // The halves are split by integer division, so an odd width gives the extra column to
        // blue: with w = 5, columns 0 and 1 are red and 2 to 4 are blue.
        Fill([w](int x, int) { return x < w / 2 ? Rgb(255, 0, 0) : Rgb(0, 0, 255); });
    }
};

// Points to a local of RunDialog, so it may be used only inside the steps, while that dialog is
// running.
TPrintForm* Shown = nullptr;  // the dialog RunDialog shows

// Runs the dialog on the picture with the steps; the last step presses Ok or Cancel.
int RunDialog(const TDib& dib, std::vector<std::function<void()>> steps) {
    TPrintForm form(nullptr, dib);
    Shown = &form;
    // The script has to exist before ShowModal, which does not return until a step has closed the
    // dialog.
    ModalScript script(std::move(steps), {kCaption});
    const int result = form.ShowModal();
    // A dialog that closed too early would skip the expectations in the remaining steps without a
    // sound; this turns that into a failure.
    EXPECT_TRUE(script.Finished());
    return result;
}

// Each test starts without stored percentages and with the page as the driver reports it at that
// moment, so the expected values follow whatever printer and resolution are in use.
class PrintFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The dialog keeps its percentages under this key between openings. Without the deletion,
        // a test would start from what the previous one typed instead of the default width of 50.
        // The result is ignored because the key need not exist yet.
        RegDeleteTreeA(HKEY_CURRENT_USER, PrintFormKeyPath().c_str());
        page = DefaultPage();
        // WidthFor divides by this width and the preview positions are derived from it, so a test
        // cannot go on without a real page.
        ASSERT_GT(page.Width, 0);
    }
    // Hooks may hold references to a test's locals. Clearing here also covers a test that was left
    // early by a failed ASSERT.
    void TearDown() override { winui::SetPrintDialogHook({}); }

    // Derived percentages as the rules give them, for a picture bw x bh.
    int HeightFor(int width, int bw, int bh) const {
        // The width is a share of the page's width and the height a share of its height, so the
        // page's proportions enter as well. For a 1600 x 1200 picture at 50 % on a page of 2100 x
        // 2970: 60000 / 1600 = 37.5, times 2100 / 2970 = 26.5, cut to 26.
        return int(std::trunc(double(bh * width) / bw * page.Width / page.Height));
    }
    int WidthFor(int height, int bw, int bh) const {
        // The counterpart of HeightFor, also cut towards zero, so going there and back can lose a
        // per cent. On a page of 2100 x 2970 a height of 40 gives a width of 75 for a 1600 x 1200
        // picture, and a width of 75 gives a height of 39.
        return int(std::trunc(double(bw * height) / bh * page.Height / page.Width));
    }

    Page page{};
};

TEST_F(PrintFormTest, LayoutAndDefaults) {
    HalvesPicture pic(1600, 1200);
    EXPECT_EQ(RunDialog(pic.Dib, {[] {
                                      RECT client{};
                                      GetClientRect(Form(), &client);
                                      EXPECT_EQ(client.right, 427);
                                      EXPECT_EQ(client.bottom, 328);
                                      // Pairs each control id with its label, so two ids exchanged
                                      // by mistake would show up here and not as a puzzling
                                      // failure in another test.
                                      const struct {
                                          int Id;
                                          const char* Text;
                                      } texts[] = {{kUseFullCheck, "Use whole page"},
                                                   {kUserdefCheck, "User defined"},
                                                   {kSverhCheck, "Maintain aspect ratio"},
                                                   {kZentrCheck, "Output centered"},
                                                   {kPrintSetupBtn, "Printer setup..."},
                                                   {IDOK, "Ok"},
                                                   {IDCANCEL, "Cancel"}};
                                      for (const auto& t : texts) {
                                          char text[64];
                                          GetWindowTextA(Item(t.Id), text, sizeof text);
                                          EXPECT_STREQ(text, t.Text);
                                      }
                                      EXPECT_TRUE(Checked(kUseFullCheck));
                                      EXPECT_FALSE(Checked(kUserdefCheck));
                                      EXPECT_TRUE(Checked(kSverhCheck));
                                      EXPECT_TRUE(Checked(kZentrCheck));
                                      // SetUp removed the stored percentages, so this is the
                                      // built-in default and not a remembered value.
                                      EXPECT_EQ(Percent(kBreitEdit), 50);
                                  },
                                  [] { Click(IDCANCEL); }}),
              IDCANCEL);
}

TEST_F(PrintFormTest, ShowingDerivesTheHeightAndTheRulesFollowEachOther) {
    HalvesPicture pic(1600, 1200);
    RunDialog(pic.Dib, {[&] {
                            // Nothing has been typed yet: showing the dialog alone has already
                            // derived the height from the default width.
                            EXPECT_EQ(Percent(kHochEdit), HeightFor(50, 1600, 1200));
                            // The edit typed into last leads. Here the height does, and the width
                            // has to follow; the next step turns the roles round.
                            Type(kHochEdit, 40);
                        },
                        [&] {
                            EXPECT_EQ(Percent(kBreitEdit), WidthFor(40, 1600, 1200));
                            Type(kBreitEdit, 30);
                        },
                        [&] {
                            EXPECT_EQ(Percent(kHochEdit), HeightFor(30, 1600, 1200));
                            // The aspect ratio has to be switched off before 90 is typed. In the
                            // other order the height would follow the new width.
                            Click(kSverhCheck);
                            Type(kBreitEdit, 90);
                        },
                        [&] {
                            EXPECT_EQ(Percent(kHochEdit), HeightFor(30, 1600, 1200))
                                << "aspect off: no rule";
                            Type(kHochEdit, 130);
                        },
                        [&] {
                            // Read from the form's options and not from the edit, because this is
                            // the value the dialog works with: 130 was typed and 100 counts.
                            EXPECT_EQ(Shown->Options().HeightPercent, 100)
                                << "the edit holds its range";
                            // With the aspect ratio off, limiting the height must leave the typed
                            // width alone.
                            EXPECT_EQ(Shown->Options().WidthPercent, 90);
                            Click(IDOK);
                        }});
}

// A derived percentage outside 1..100 is held there and the other corrected.
TEST_F(PrintFormTest, ExtremeProportionsKeepBothPercentagesInRange) {
    HalvesPicture tall(100, 1000);
    RunDialog(tall.Dib, {[&] {
                             // 50 % wide would need 353 % high: the height is held at 100 and
                             // the width corrected to match; painting then runs the width rule.
                             EXPECT_EQ(Percent(kBreitEdit), WidthFor(100, 100, 1000));
                             EXPECT_EQ(Percent(kHochEdit),
                                       HeightFor(Percent(kBreitEdit), 100, 1000));
                             // A height of 5 would match a width of 0.5 * 2970 / 2100 = 0.7, cut
                             // to 0. The width is held at 1, and the height is derived again from
                             // that, giving 7 on such a page.
                             Type(kHochEdit, 5);
                         },
                         [&] {
                             EXPECT_EQ(Percent(kBreitEdit), 1);
                             EXPECT_EQ(Percent(kHochEdit), HeightFor(1, 100, 1000));
                             Click(IDCANCEL);
                         }});
    HalvesPicture wide(4000, 10);
    // The default width of 50 gives a height well below 1 %, which is held at 1. That height would
    // in turn ask for 400 % times the page's height over its width, so the width stops at 100.
    RunDialog(wide.Dib, {[&] {
                  // 1 % high would match more than 100 % wide: both end at their limits.
                  EXPECT_EQ(Percent(kHochEdit), 1);
                  EXPECT_EQ(Percent(kBreitEdit), 100);
                  Click(IDCANCEL);
              }});
}

TEST_F(PrintFormTest, PreviewShowsThePaperAndThePicture) {
    HalvesPicture pic(1600, 1200);
    // The paint box is 190 pixels square. A page of 2100 x 2970 gives a paper 134 wide, starting
    // at ox = 28; the picture on it is 1200 * 134 / 1600 = 100 high, starting at y = 45.
    const int pw = 190 * page.Width / page.Height;  // portrait: as high as the box
    const int ox = (190 - pw) / 2;
    const int h = 1200 * pw / 1600;
    const int y = (190 - h) / 2;
    // Around the paper the box shows the dialog's own background. That colour depends on the
    // system's settings, so it is asked for and not written down.
    const uint32_t face = GetSysColor(COLOR_BTNFACE);
    RunDialog(pic.Dib,
              {[&] {
                   EXPECT_EQ(Preview(ox - 2, 95), face);
                   EXPECT_EQ(Preview(ox + pw / 2, 2), Rgb(255, 255, 255))
                       << "paper above the picture";
                   // The samples keep a few pixels away from the edges, so a rounding difference
                   // of one pixel in the drawing does not decide the test.
                   EXPECT_EQ(Preview(ox + 5, y + h / 2), Rgb(255, 0, 0));
                   EXPECT_EQ(Preview(ox + pw - 5, y + h / 2), Rgb(0, 0, 255));
                   // The percentages count only in this mode; until now the picture filled the
                   // width of the page.
                   Click(kUserdefCheck);
                   Type(kBreitEdit, 50);  // height follows; centred
               },
               [&] {
                   // Sizes in the preview are rounded to the nearest pixel, unlike the
                   // percentages, which are cut. With a paper 134 wide, 50 % is 67 pixels.
                   const int w = int(std::nearbyint(pw * 50 / 100.0));
                   const int ph = 190;
                   // Uses the height shown in the edit, already cut to a whole per cent. With 26 %
                   // the picture is 190 * 26 / 100 = 49.4, so 49 pixels high.
                   const int hh = int(std::nearbyint(ph * Percent(kHochEdit) / 100.0));
                   EXPECT_EQ(Preview(ox + (pw - w) / 2 + 2, (ph - hh) / 2 + 2), Rgb(255, 0, 0));
                   EXPECT_EQ(Preview(ox + (pw - w) / 2 - 2, 95), Rgb(255, 255, 255));
                   Click(kZentrCheck);
               },
               [&] {
                   EXPECT_EQ(Preview(ox + 2, 2), Rgb(255, 0, 0)) << "not centred: top left";
                   Click(IDCANCEL);
               }});
}

// reg.exe's view of a value of the dialog's key: the number, or -1.
int RegQuery(const char* value) {
    const std::string out = WinPath(std::string(PICTAVIA_TEST_TMP) + "/regquery.txt");
    // The shell's redirection creates the file but not its folder.
    std::filesystem::create_directories(PICTAVIA_TEST_TMP);
    // The shell is needed for the redirection, which also empties the file, so an earlier answer
    // is not read again. Asking from a separate process shows what really reached the registry and
    // not what this program holds in memory.
    const std::string command = "cmd.exe /c reg.exe query \"HKCU\\" + PrintFormKeyPath() +
                                "\" /v " + value + " > \"" + out + "\"";
    STARTUPINFOA si{sizeof si};
    PROCESS_INFORMATION pi{};
    // CreateProcessA takes the command line as a pointer to writable characters, so it gets a copy
    // of its own.
    std::string line(command);
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &si, &pi)) {
        return -1;
    }
    WaitForSingleObject(pi.hProcess, 30000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::ifstream in(out);
    std::string word;
    // The value follows its type as the next word: from "REG_DWORD 0x1e" the word 0x1e is read in
    // base 16, which accepts the prefix, and gives 30. When the value does not exist, the type
    // never appears and the loop runs out to the -1 below.
    while (in >> word) {
        if (word == "REG_DWORD" && in >> word) {
            return int(std::strtol(word.c_str(), nullptr, 16));
        }
    }
    return -1;
}

TEST_F(PrintFormTest, PercentagesSurviveASecondOpeningChoicesDoNot) {
    HalvesPicture pic(1600, 1200);
    RunDialog(pic.Dib, {[] {
                            Click(kUserdefCheck);
                            // With the aspect ratio on, typing 70 would change the width again;
                            // only with it off can 30 and 70 stand side by side.
                            Click(kSverhCheck);
                            Click(kZentrCheck);
                            Type(kBreitEdit, 30);
                            Type(kHochEdit, 70);
                        },
                        [] { Click(IDCANCEL); }});
    EXPECT_EQ(RegQuery(kWidthValueName), 30) << "kept also when cancelled";
    EXPECT_EQ(RegQuery(kHeightValueName), 70);
    RunDialog(pic.Dib, {[&] {
                            EXPECT_EQ(Percent(kBreitEdit), 30);
                            // Showing runs the width rule with the aspect ratio kept again.
                            EXPECT_EQ(Percent(kHochEdit), HeightFor(30, 1600, 1200));
                            EXPECT_TRUE(Checked(kUseFullCheck));
                            EXPECT_TRUE(Checked(kSverhCheck));
                            EXPECT_TRUE(Checked(kZentrCheck));
                            Type(kBreitEdit, 64);
                        },
                        [] { Click(IDOK); }});
    EXPECT_EQ(RegQuery(kWidthValueName), 64);
    // Only the width was typed, so the stored height is the derived one. For 64 % on a page of
    // 2100 x 2970 that is 48 * 2100 / 2970 = 33.9, cut to 33.
    EXPECT_EQ(RegQuery(kHeightValueName), HeightFor(64, 1600, 1200));
}

// The printer's own settings with the orientation changed, as the setup dialog returns them.
HGLOBAL DevModeWithOrientation(short orientation) {
    char name[256];
    DWORD size = sizeof name;
    GetDefaultPrinterA(name, &size);
    HANDLE printer = nullptr;
    OpenPrinterA(name, &printer, nullptr);
    // With mode 0 the call only returns the size needed. A driver may append private data to the
    // structure, so sizeof(DEVMODEA) would be too small.
    const LONG bytes = DocumentPropertiesA(nullptr, printer, name, nullptr, nullptr, 0);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size_t(bytes));
    auto* mode = static_cast<DEVMODEA*>(GlobalLock(block));
    DocumentPropertiesA(nullptr, printer, name, mode, nullptr, DM_OUT_BUFFER);
    mode->dmOrientation = orientation;
    // A driver takes account only of the members whose bit is set here, so the new orientation has
    // to be announced.
    mode->dmFields |= DM_ORIENTATION;
    // The block is handed over unlocked, and whoever receives the handle owns it and has to free
    // it.
    GlobalUnlock(block);
    ClosePrinter(printer);
    return block;
}

TEST_F(PrintFormTest, PrinterSetupChangesThePage) {
    HalvesPicture pic(1600, 1200);
    bool asked = false;
    // Stands in for the system's setup dialog: it checks what the form passes in, exchanges the
    // printer settings and returns true, as if Ok had been pressed.
    winui::SetPrintDialogHook([&](PRINTDLGA& pd) {
        asked = true;
        EXPECT_TRUE(pd.Flags & PD_PRINTSETUP);
        EXPECT_EQ(pd.hwndOwner, Form());
        const auto* names = static_cast<const DEVNAMES*>(GlobalLock(pd.hDevNames));
        char name[256];
        DWORD size = sizeof name;
        GetDefaultPrinterA(name, &size);
        // DEVNAMES holds offsets counted from its own start, not pointers. The dialog has to be
        // opened on the printer currently in use.
        EXPECT_STREQ(reinterpret_cast<const char*>(names) + names->wDeviceOffset, name);
        GlobalUnlock(pd.hDevNames);
        // The hook puts a new block in this place, so the old one has to be freed first or its
        // handle would be lost.
        if (pd.hDevMode != nullptr) {
            GlobalFree(pd.hDevMode);
        }
        pd.hDevMode = DevModeWithOrientation(DMORIENT_LANDSCAPE);
        return true;
    });
    const uint32_t face = GetSysColor(COLOR_BTNFACE);
    RunDialog(pic.Dib, {[] { Click(kPrintSetupBtn); },
                        [&] {
                            EXPECT_TRUE(asked);
                            // Landscape paper: as wide as the box and lower than it.
                            EXPECT_EQ(Preview(95, 2), face);
                            // Now the height limits the picture. On a paper of 190 x 134 it is 134
                            // * 1600 / 1200 = 178 wide and starts at 6, so column 2 is bare paper,
                            // 9 is red and 181 is blue.
                            EXPECT_EQ(Preview(2, 95), Rgb(255, 255, 255));
                            EXPECT_EQ(Preview(9, 95), Rgb(255, 0, 0));
                            EXPECT_EQ(Preview(181, 95), Rgb(0, 0, 255));
                            Type(kBreitEdit, 50);
                        },
                        [&] {
                            // The width rule now uses the landscape page.
                            EXPECT_EQ(Percent(kHochEdit), WidthFor(50, 1200, 1600));
                            Click(IDCANCEL);
                        }});
    // Back to portrait for the other tests of this program.
    winui::SetPrintDialogHook([](PRINTDLGA& pd) {
        if (pd.hDevMode != nullptr) {
            GlobalFree(pd.hDevMode);
        }
        pd.hDevMode = DevModeWithOrientation(DMORIENT_PORTRAIT);
        return true;
    });
    // A setup that was confirmed stays in force even though the print dialog itself is cancelled,
    // so this short run is enough to restore the orientation.
    RunDialog(pic.Dib, {[] { Click(kPrintSetupBtn); }, [] { Click(IDCANCEL); }});
}

// DEVNAMES naming one printer, as the setup dialog returns it.
HGLOBAL DevNamesFor(const std::string& device) {
    const std::string driver = "winspool";
    // Room for the header, the device name with its end mark, the driver name with its own, and
    // one more byte for an empty output name.
    const size_t size = sizeof(DEVNAMES) + device.size() + 1 + driver.size() + 2;
    // The zeroed block supplies the end marks, since std::string::copy below writes none.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* names = static_cast<DEVNAMES*>(GlobalLock(block));
    names->wDeviceOffset = WORD(sizeof(DEVNAMES));
    names->wDriverOffset = WORD(sizeof(DEVNAMES) + device.size() + 1);
    // With an 8-byte header and the device "abc", the device lies at 8, the driver at 12 and the
    // output at 21, the last byte of a block of 22.
    names->wOutputOffset = WORD(names->wDriverOffset + driver.size() + 1);
    char* bytes = reinterpret_cast<char*>(names);
    device.copy(bytes + names->wDeviceOffset, device.size());
    driver.copy(bytes + names->wDriverOffset, driver.size());
    GlobalUnlock(block);
    return block;
}

// Chooses a printer through the setup dialog, answered by the hook.
void ChoosePrinter(const TDib& dib, const std::string& device) {
    winui::SetPrintDialogHook([device](PRINTDLGA& pd) {
        GlobalFree(pd.hDevNames);
        pd.hDevNames = DevNamesFor(device);
        // The settings belong to the driver of the printer chosen before, so they are dropped
        // instead of being passed on with another printer's name.
        if (pd.hDevMode != nullptr) {
            GlobalFree(pd.hDevMode);
            pd.hDevMode = nullptr;
        }
        return true;
    });
    RunDialog(dib, {[] { Click(kPrintSetupBtn); }, [] { Click(IDCANCEL); }});
    winui::SetPrintDialogHook({});
}

TEST_F(PrintFormTest, APageThatCannotBeSentIsReported) {
    HalvesPicture pic(1600, 1200);
    char name[256];
    DWORD size = sizeof name;
    // The real name is kept first, because the test has to choose that printer again at its end
    // for the tests that follow.
    ASSERT_TRUE(GetDefaultPrinterA(name, &size));
    ChoosePrinter(pic.Dib, "No such printer");
    std::string text, caption;
    winui::SetMessageBoxHook([&](HWND, const char* t, const char* c, UINT) {
        text = t;
        caption = c;
        return IDOK;
    });
    {
        // PrintPicture makes and shows its own dialog, so the script is set up directly here and
        // not through RunDialog.
        ModalScript script({[] { Click(IDOK); }}, {kCaption});
        EXPECT_FALSE(PrintPicture(nullptr, pic.Dib));
    }
    // TearDown clears only the print dialog hook. This one refers to locals of the test and has to
    // be removed here.
    winui::SetMessageBoxHook({});
    EXPECT_EQ(text, kPrintFailedText);
    EXPECT_EQ(caption, "Error");
    ChoosePrinter(pic.Dib, name);
}

// Printing for real: each page lands in the CUPS queue's folder as a PDF,
// renamed here; the facts needed to check it go to the file that
// run_print_test.sh reads.
class RealPrintTest : public PrintFormTest {
  protected:
    std::filesystem::path OutDir() const {
        const char* out = std::getenv("PICTAVIA_PDF_OUT");
        return out != nullptr ? std::filesystem::path(WinPath(out)) : std::filesystem::path();
    }
    // Waits for the queue's next PDF to be complete and gives it a name; empty when none came.
    std::string TakePdf(const std::string& name) {
        // At least a minute of waiting in all, as the queue works in its own time after the print
        // call has returned.
        for (int i = 0; i < 600; ++i) {
            for (const auto& entry : std::filesystem::directory_iterator(OutDir())) {
                const std::string file = entry.path().filename().string();
                // Files whose name starts with "print" were already taken by an earlier call and
                // are passed over. The names handed to TakePdf therefore have to start that way
                // too.
                if (entry.path().extension() == ".pdf" && file.rfind("print", 0) != 0 &&
                    Settled(entry.path())) {
                    // The function returns straight after renaming, so it does not go on iterating
                    // over a folder it has just changed.
                    std::filesystem::rename(entry.path(), OutDir() / name);
                    return name;
                }
            }
            Sleep(100);
        }
        return {};
    }
    // cups-pdf writes the file in place: wait until its size stops changing.
    static bool Settled(const std::filesystem::path& file) {
        uintmax_t last = 0;
        for (int i = 0; i < 3; ++i) {
            // With an error code, a file that vanishes or cannot be read yet counts as not settled
            // instead of throwing.
            std::error_code error;
            const uintmax_t size = std::filesystem::file_size(file, error);
            // Three readings 400 ms apart have to agree and not be 0: sizes of 5000, 5000 and 7000
            // fail at the third, and TakePdf comes back to the file later.
            if (error || size == 0 || (i > 0 && size != last)) {
                return false;
            }
            last = size;
            Sleep(400);
        }
        return true;
    }
    void Facts(const std::string& pdf, const char* mode, int w, int h, bool centred) {
        const char* facts = std::getenv("PICTAVIA_PRINT_FACTS");
        // A failed ASSERT leaves only Facts, not the test that called it, but the test is still
        // marked as failed.
        ASSERT_NE(facts, nullptr);
        std::ofstream out(WinPath(facts), std::ios::app | std::ios::binary);  // LF lines for bash
        // One line per PDF, with the fields in a fixed order for the script. The picture's size at
        // the end is a constant, so callers have to print a picture of 1600 x 1200.
        out << pdf << ' ' << page.Width << ' ' << page.Height << ' ' << page.OffsetX << ' '
            << page.OffsetY << ' ' << page.DpiX << ' ' << page.DpiY << ' ' << mode << ' ' << w
            << ' ' << h << ' ' << (centred ? 1 : 0) << " 1600 1200\n";
    }
};

TEST_F(RealPrintTest, WholePageWithAspectRatioCentred) {
    // Without the folder there is nowhere to look for the PDF, so the test stops before it prints
    // anything.
    ASSERT_FALSE(OutDir().empty()) << "run through run_print_test.sh";
    HalvesPicture pic(1600, 1200);
    ModalScript script({[] { Click(IDOK); }}, {kCaption});
    ASSERT_TRUE(PrintPicture(nullptr, pic.Dib));
    const std::string pdf = TakePdf("print-whole.pdf");
    ASSERT_FALSE(pdf.empty()) << "no PDF came from the queue";
    // Both percentages are 0 because they play no part in this mode; centring is on by default.
    Facts(pdf, "whole", 0, 0, true);
}

TEST_F(RealPrintTest, UserDefinedPercentagesAtTheTopLeft) {
    HalvesPicture pic(1600, 1200);
    int height = 0;
    ModalScript script({[] {
                            Click(kUserdefCheck);
                            Click(kZentrCheck);
                            Type(kBreitEdit, 50);
                        },
                        [&] {
                            // Read before Ok is pressed, since the edit is gone once PrintPicture
                            // returns.
                            height = Percent(kHochEdit);
                            Click(IDOK);
                        }},
                       {kCaption});
    ASSERT_TRUE(PrintPicture(nullptr, pic.Dib));
    const std::string pdf = TakePdf("print-user.pdf");
    ASSERT_FALSE(pdf.empty()) << "no PDF came from the queue";
    EXPECT_EQ(height, HeightFor(50, 1600, 1200));
    Facts(pdf, "user", 50, height, false);
}

TEST_F(RealPrintTest, CancelPrintsNothing) {
    HalvesPicture pic(1600, 1200);
    ModalScript script({[] { Click(IDCANCEL); }}, {kCaption});
    EXPECT_FALSE(PrintPicture(nullptr, pic.Dib));
    // Gives a job sent by mistake time to reach the folder; checking at once would pass too
    // easily.
    Sleep(3000);
    for (const auto& entry : std::filesystem::directory_iterator(OutDir())) {
        // The PDFs of the other tests were renamed to start with "print", so a file with any other
        // name would be a new one from the queue.
        EXPECT_EQ(entry.path().filename().string().rfind("print", 0), 0u) << entry.path();
    }
}

TEST_F(PrintFormTest, AFailingPrinterSetupIsReportedAndTheDialogGoesOn) {
    std::vector<std::string> boxes;
    winui::SetMessageBoxHook([&boxes](HWND, const char* text, const char* caption, UINT) {
        boxes.push_back(std::string(caption) + ": " + text);
        return IDOK;
    });
    // The lambda only throws, so its bool result has to be spelled out to fit the hook.
    winui::SetPrintDialogHook(
        [](PRINTDLGA&) -> bool { throw std::runtime_error("The printer setup failed."); });
    const HalvesPicture picture(40, 20);
    const int result =
        RunDialog(picture.Dib, {[] { SendMessageA(Item(kPrintSetupBtn), BM_CLICK, 0, 0); },
                                [] { SendMessageA(Item(IDOK), BM_CLICK, 0, 0); }});
    winui::SetMessageBoxHook({});
    // Compares the whole list, so a second message for the same failure would be noticed as well.
    EXPECT_EQ(boxes, std::vector<std::string>{"Pictavia: The printer setup failed."});
    EXPECT_EQ(result, IDOK) << "the dialog went on to its Ok";
}

}  // namespace
}  // namespace pictavia

// The test hooks of the seam: each stands in for its own call only.

#include "winui/seam.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Open and Save take hooks of one type: each dialog must reach its own.
TEST(Seam, EachHookAnswersOnlyTheCallItWasInstalledFor) {
    std::vector<std::string> calls;
    winui::SetOpenDialogHook([&](OPENFILENAMEW&) {
        calls.push_back("open");
        return true;
    });
    winui::SetSaveDialogHook([&](OPENFILENAMEW&) {
        calls.push_back("save");
        return false;
    });
    winui::SetPrintDialogHook([&](PRINTDLGA&) {
        calls.push_back("print");
        return true;
    });
    winui::SetColorDialogHook([&](CHOOSECOLORA&) {
        calls.push_back("colour");
        return true;
    });
    winui::SetShellOpenHook([&](HWND, const char* file, int) { calls.push_back(file); });
    OPENFILENAMEW ofn{};
    PRINTDLGA pd{};
    CHOOSECOLORA cc{};
    EXPECT_TRUE(winui::RunOpenDialog(ofn));
    EXPECT_FALSE(winui::RunSaveDialog(ofn));
    EXPECT_TRUE(winui::RunPrintDialog(pd));
    EXPECT_TRUE(winui::RunColorDialog(cc));
    winui::ShellOpen(nullptr, "C:\\a.jpg", SW_SHOW);
    EXPECT_EQ(calls, (std::vector<std::string>{"open", "save", "print", "colour", "C:\\a.jpg"}));
    winui::SetOpenDialogHook({});
    winui::SetSaveDialogHook({});
    winui::SetPrintDialogHook({});
    winui::SetColorDialogHook({});
    winui::SetShellOpenHook({});
}

}  // namespace

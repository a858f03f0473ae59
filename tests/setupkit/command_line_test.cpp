/*
 * Checks the uninstaller's command lines in both directions: reading the folder form, writing and
 * reading back the helper's /cleanup form, and finding the program in a command of unknown
 * spelling. The folder and program checks are tables of literal lines, while the helper form is
 * tested by a round trip, so a change to its writer or its reader must keep the two in step.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An empty Folder in a valid row means the line named no folder; in an invalid row it is only a
// filler and isn't compared.
struct CommandCase {
    const char* Line;
    bool Valid;
    const char* Folder;  // when valid
};

class UninstallCommandTable : public testing::TestWithParam<CommandCase> {};

TEST_P(UninstallCommandTable, FindsTheFolder) {
    const auto arguments = uninstall::ParseUninstallCommandLine(GetParam().Line);
    // Stops the test on a mismatch, printing the line because the generated case names say nothing
    // about it.
    ASSERT_EQ(arguments.has_value(), GetParam().Valid) << GetParam().Line;
    if (arguments) {
        EXPECT_EQ(arguments->Folder, GetParam().Folder);
        EXPECT_FALSE(arguments->Cleanup);
    }
}

// A backslash before the closing quote belongs to the folder and doesn't escape the quote, unlike
// in the usual C runtime splitting of arguments. So "D:\P\" in quotes gives D:\P\, and "D:\P"
// gives the same because a missing backslash is added. Rejected are a second folder, an unclosed
// or empty quoted folder, text straight after the closing quote, and /cleanup without a number and
// a file name.
INSTANTIATE_TEST_SUITE_P(
    Cases, UninstallCommandTable,
    testing::Values(
        // as the system's list starts it: the quoted folder ends with a backslash
        CommandCase{"C:\\windows\\uninstall.exe \"C:\\Program Files\\Pictavia\\\"", true,
                    "C:\\Program Files\\Pictavia\\"},
        CommandCase{"\"C:\\windows\\uninstall.exe\" \"C:\\Program Files\\Pictavia\\\"", true,
                    "C:\\Program Files\\Pictavia\\"},
        CommandCase{"C:\\windows\\uninstall.exe  \"D:\\P\\\"  ", true, "D:\\P\\"},
        CommandCase{"C:\\windows\\uninstall.exe \"D:\\P\"", true, "D:\\P\\"},
        CommandCase{"uninstall.exe D:\\Apps\\P\\", true, "D:\\Apps\\P\\"},
        // from "Uninstall.lnk": no argument
        CommandCase{"\"C:\\Users\\ann\\AppData\\Pictavia\\uninstall.exe\"", true, ""},
        CommandCase{"\"C:\\Users\\ann\\AppData\\Pictavia\\uninstall.exe\"   ", true, ""},
        // anything that is not one folder
        CommandCase{"uninstall.exe \"C:\\P\\\" \"D:\\Q\\\"", false, ""},
        CommandCase{"uninstall.exe \"C:\\P\\", false, ""},
        CommandCase{"uninstall.exe \"\"", false, ""},
        CommandCase{"uninstall.exe \"C:\\P\\\"x", false, ""},
        CommandCase{"uninstall.exe C:\\P\\\"", false, ""},
        CommandCase{"uninstall.exe /cleanup", false, ""},
        CommandCase{"uninstall.exe /cleanup 12 \"\" \"\"", false, ""},
        CommandCase{"uninstall.exe /cleanup x \"C:\\a.exe\" \"\"", false, ""}),
    [](const testing::TestParamInfo<CommandCase>& info) {
        // Numbered because the lines hold characters that test names can't; a row inserted in the
        // middle renumbers those after it.
        return "Case" + std::to_string(info.index);
    });

TEST(UninstallCommandLine, HelperFormReadsBack) {
    const std::string line = uninstall::CleanupCommandLine("C:\\Temp\\LumaroUninstall-7.exe", 1234,
                                                           "C:\\Program Files\\P\\uninstall.exe",
                                                           "C:\\Program Files\\P\\");
    // Pins the exact text before it is parsed, so that writer and reader can't both change and
    // still agree. The folder's final backslash stands undoubled before its quote.
    EXPECT_EQ(line,
              "\"C:\\Temp\\LumaroUninstall-7.exe\" /cleanup 1234 \"C:\\Program "
              "Files\\P\\uninstall.exe\" \"C:\\Program Files\\P\\\"");
    const auto arguments = uninstall::ParseUninstallCommandLine(line);
    ASSERT_TRUE(arguments);
    EXPECT_TRUE(arguments->Cleanup);
    EXPECT_EQ(arguments->WaitHandle, 1234u);
    EXPECT_EQ(arguments->CleanupFile, "C:\\Program Files\\P\\uninstall.exe");
    EXPECT_EQ(arguments->CleanupFolder, "C:\\Program Files\\P\\");
    // The folder may be empty in the helper form, though the table above rejects a line whose file
    // is empty too.
    const auto noFolder = uninstall::ParseUninstallCommandLine(
        uninstall::CleanupCommandLine("u.exe", 5, "C:\\u.exe", ""));
    ASSERT_TRUE(noFolder);
    EXPECT_EQ(noFolder->CleanupFolder, "");
}

struct ProgramCase {
    const char* Command;
    const char* Program;
};

class ProgramOfCommandTable : public testing::TestWithParam<ProgramCase> {};

// Another product's uninstall entry may spell the shared program in any of these ways.
TEST_P(ProgramOfCommandTable, FindsTheStartedProgram) {
    EXPECT_EQ(uninstall::ProgramOfCommand(GetParam().Command), GetParam().Program);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramOfCommandTable,
    testing::Values(
        ProgramCase{"C:\\windows\\uninstall.exe \"C:\\Other\\\"", "C:\\windows\\uninstall.exe"},
        ProgramCase{"\"C:\\windows\\uninstall.exe\" \"C:\\Other\\\"", "C:\\windows\\uninstall.exe"},
        ProgramCase{"  \"C:\\Program Files\\A\\un.exe\"", "C:\\Program Files\\A\\un.exe"},
        ProgramCase{"%SystemRoot%\\UNINSTALL.EXE /x", "%SystemRoot%\\UNINSTALL.EXE"},
        ProgramCase{"C:\\Program Files\\A b\\un.exe \"D:\\x\\\"", "C:\\Program Files\\A b\\un.exe"},
        ProgramCase{"C:\\PROGRA~1\\a.exeb\\un.exe", "C:\\PROGRA~1\\a.exeb\\un.exe"},
        ProgramCase{"rundll32 setupapi,InstallHinfSection", "rundll32 setupapi,InstallHinfSection"},
        ProgramCase{"\"unclosed.exe", "unclosed.exe"}));

}  // namespace

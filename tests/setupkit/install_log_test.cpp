#include "install_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fake_registry.h"

namespace {

using setupkit::InstallDescription;
using setupkit::InstallEntry;
using setupkit_test::AdministratorRegistry;
using setupkit_test::FakeRegistry;

// Compared exactly: the WrongHeader case differs from it by one trailing space and is refused.
const std::string kHeader = "Lumaro Setupkit 2.0 - Install.log";
// The umlauts are written as Windows-1252 bytes, E4 and F6, so the encoding of this source file
// does not matter. The same text in UTF-8 has two bytes for each of them (C3 A4, C3 B6) and must
// be refused.
const std::string kKeep = "Nicht ver\xE4ndern, nicht l\xF6schen!";

// Lines 1 to 6 of a usual description.
std::vector<std::string> Head(const std::string& productFolder = "C:\\PROGRAMME\\Pictavia") {
    return {kHeader, kKeep, "Pictavia 1.0", productFolder, "Pictavia", "unused"};
}

// The line end follows the last line too, so a final empty string turns into a bare line end:
// {"A", ""} gives "A\r\n\r\n". Passing another end makes the LF-only and CR-only files.
std::string Join(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
    std::string data;
    for (const std::string& line : lines) {
        data += line + end;
    }
    return data;
}

// A whole description: head, count, entry lines, and the closing empty line.
std::string Description(const std::vector<std::string>& entryLines, const std::string& count,
                        const std::vector<std::string>& head = Head()) {
    std::vector<std::string> lines = head;
    // The count is text and is not derived from entryLines, so a case can make the two disagree or
    // pass something like "1 " or an empty line.
    lines.push_back(count);
    lines.insert(lines.end(), entryLines.begin(), entryLines.end());
    lines.push_back("");
    return Join(lines);
}

// The administrator registry gives machine-wide mode and the base folder "C:\Program Files\",
// which the expected destinations contain. The reason for a refusal is dropped here; tests that
// need it call ParseInstallDescription themselves with a problem string.
std::optional<InstallDescription> Parse(const std::string& data) {
    const FakeRegistry registry = AdministratorRegistry();
    return setupkit::ParseInstallDescription(data, registry);
}

// One description and its verdict. For a refused one the entries are left empty and are not looked
// at.
struct ReadCase {
    // Becomes part of the test's name, so it has to be unique within the table and made of
    // letters, digits and underscores.
    const char* Name;
    std::string Data;
    bool Valid;
    std::vector<InstallEntry> Entries;  // when valid
};

// Carries no state; GoogleTest needs a class of its own for each table to tie the cases to their
// TEST_P.
class ReadInstallDescriptionTable : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadInstallDescriptionTable, ReadsOrRefuses) {
    const ReadCase& c = GetParam();
    const auto description = Parse(c.Data);
    // ASSERT rather than EXPECT: with a wrong verdict the test ends here, before description is
    // dereferenced or an entry is compared.
    ASSERT_EQ(description.has_value(), c.Valid);
    if (!description)
        return;
    // Has to stop on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(description->Entries.size(), c.Entries.size());
    for (std::size_t i = 0; i < c.Entries.size(); ++i) {
        EXPECT_EQ(description->Entries[i].FileName, c.Entries[i].FileName) << "entry " << i;
        EXPECT_EQ(description->Entries[i].Marker, c.Entries[i].Marker) << "entry " << i;
    }
}

// Well above the limit of 99 characters that applies to file names and markers.
const std::string k120(120, 'f');
// Exactly at the limit, so it must come back whole.
const std::string k99(99, 'f');

// Cuts the last two bytes, so data has to end in CR LF. Applied once to a Description it removes
// the closing empty line; applied twice it also removes the line end of the last marker:
// "A\r\n\r\n" becomes "A\r\n", then "A".
std::string WithoutFinalEmptyLine(std::string data) {
    return data.substr(0, data.size() - 2);
}

// Gives two lines for each entry, numbered from file0.txt. The marker NEIN! asks for no shortcut,
// so only the number of entries can decide the outcome.
std::vector<std::string> ManyEntryLines(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        lines.push_back("file" + std::to_string(i) + ".txt");
        lines.push_back("NEIN!");
    }
    return lines;
}

// The byte 1A ends the data wherever it stands: "A", 1A, "B" leaves the marker "A", but 1A right
// before the marker leaves no marker line and the file is refused. Where a letter that is also a
// hex digit follows, the literal is split, since "\x1AB" would be read as one escape. A count of
// 65536 is taken as 0 and 65537 as 1, whereas 201 is refused. Keywords match exactly, so "nein!"
// and "NEIN! " are kept as ordinary markers.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadInstallDescriptionTable,
    testing::Values(
        ReadCase{"NoEntries", Description({}, "0"), true, {}},
        ReadCase{"EntriesInFileOrder",
                 Description({"Pictavia.exe", "Pictavia", "help\\readme.txt", "EXEC!", "Uninst.exe",
                              "DEINST!"},
                             "3"),
                 true,
                 {{"Pictavia.exe", "Pictavia"},
                  {"help\\readme.txt", "EXEC!"},
                  {"Uninst.exe", "DEINST!"}}},
        // Most editors end the file right after the last line: accepted, with or
        // without the last line end.
        ReadCase{"LastMarkerLineEndsData",
                 WithoutFinalEmptyLine(Description({"a.exe", "A"}, "1")),
                 true,
                 {{"a.exe", "A"}}},
        ReadCase{"LastMarkerWithoutLineEnd",
                 WithoutFinalEmptyLine(WithoutFinalEmptyLine(Description({"a.exe", "A"}, "1"))),
                 true,
                 {{"a.exe", "A"}}},
        ReadCase{"MarkerLineMissingAtEnd",
                 WithoutFinalEmptyLine(Description({"a.exe", "A", "b.exe"}, "2")),
                 false,
                 {}},
        ReadCase{"OneMoreEmptyLine", Description({"a.exe", "A"}, "1"), true, {{"a.exe", "A"}}},
        ReadCase{"MissingEntryLines", Description({"a.exe", "A"}, "2"), false, {}},
        ReadCase{
            "LfOnlyLineEnds", Join({kHeader, kKeep, "P", "F", "M", "x", "0", ""}, "\n"), false, {}},
        ReadCase{"LoneCrLineEnds",
                 Join({kHeader, kKeep, "P", "F", "M", "x", "1", "a.exe", "NEIN!", ""}, "\r"),
                 true,
                 {{"a.exe", "NEIN!"}}},
        ReadCase{"LfInsideNameIsNoLineEnd", Description({"a.exe", "Start\nIt"}, "1"), false, {}},
        ReadCase{"EndOfDataByteBeforeClosingLine",
                 WithoutFinalEmptyLine(Description({"a.exe", "A"}, "1")) + "\x1A\r\nmore\r\n",
                 true,
                 {{"a.exe", "A"}}},
        ReadCase{"EndOfDataByteAfterClosingLine",
                 Description({"a.exe", "A"}, "1") + "\x1A" + "garbage",
                 true,
                 {{"a.exe", "A"}}},
        ReadCase{"EndOfDataByteInsideMarker",
                 Join(Head()) + "1\r\na.exe\r\nA\x1A" + "B\r\n\r\n",
                 true,
                 {{"a.exe", "A"}}},
        ReadCase{"EndOfDataByteBeforeMarker",
                 Join(Head()) + "1\r\na.exe\r\n\x1A" + "A\r\n\r\n",
                 false,
                 {}},
        ReadCase{"EmptyFile", "", false, {}},
        ReadCase{
            "WrongHeader",
            Description({}, "0", {"Lumaro Setupkit 2.0 - Install.log ", kKeep, "P", "F", "M", "x"}),
            false,
            {}},
        ReadCase{"SecondLineInUtf8",
                 Description({}, "0",
                             {kHeader, "Nicht ver\xC3\xA4ndern, nicht l\xC3\xB6schen!", "P", "F",
                              "M", "x"}),
                 false,
                 {}},
        ReadCase{"NamesOf99Kept", Description({k99, k99}, "1"), true, {{k99, k99}}},
        ReadCase{"LongFileNameRefused", Description({k120, "A"}, "1"), false, {}},
        ReadCase{"LongMarkerRefused", Description({"a.exe", k120}, "1"), false, {}},
        ReadCase{"KeywordsKeptExactly",
                 Description({"a.exe", "nein!", "b.exe", "NEIN! ", "c.exe", "Exec!"}, "3"),
                 true,
                 {{"a.exe", "nein!"}, {"b.exe", "NEIN! "}, {"c.exe", "Exec!"}}},
        ReadCase{
            "CountWithLeadingSpaces", Description({"a.exe", "A"}, "   1"), true, {{"a.exe", "A"}}},
        ReadCase{"CountWithTrailingSpace", Description({"a.exe", "A"}, "1 "), false, {}},
        ReadCase{"CountWithLetter", Description({"a.exe", "A"}, "1a"), false, {}},
        ReadCase{"EmptyCount", Description({}, ""), false, {}},
        ReadCase{"Count65536IsZero", Description({}, "65536"), true, {}},
        ReadCase{"Count65537IsOne", Description({"a.exe", "A"}, "65537"), true, {{"a.exe", "A"}}},
        ReadCase{"MoreThanTwoHundredEntries", Description(ManyEntryLines(201), "201"), false, {}},
        // names that would reach outside the destination or the menu folder
        ReadCase{"FileNameClimbsOut", Description({"..\\evil.exe", "NEIN!"}, "1"), false, {}},
        ReadCase{
            "FileNameWithDrive", Description({"C:\\Windows\\evil.dll", "NEIN!"}, "1"), false, {}},
        ReadCase{"FileNameRooted", Description({"\\evil.exe", "NEIN!"}, "1"), false, {}},
        ReadCase{"LaterEntryClimbsOut",
                 Description({"a.exe", "NEIN!", "sub\\..\\..\\evil.exe", "NEIN!"}, "2"),
                 false,
                 {}},
        ReadCase{
            "MarkerClimbsOut", Description({"a.exe", "..\\..\\Startup\\Pictavia"}, "1"), false, {}},
        ReadCase{"MarkerWithDrive", Description({"a.exe", "C:\\Users\\Pictavia"}, "1"), false, {}},
        ReadCase{"SubfolderNamesStayInside",
                 Description({"help\\a.txt", "Help\\Read me"}, "1"),
                 true,
                 {{"help\\a.txt", "Help\\Read me"}}},
        // the uninstaller becomes one program file in the Windows folder
        ReadCase{"UninstallerInSubfolder",
                 Description({"bin\\uninstall.exe", "DEINST!"}, "1"),
                 false,
                 {}},
        ReadCase{"UninstallerNotAProgram", Description({"win.ini", "DEINST!"}, "1"), false, {}},
        ReadCase{"UninstallerUpperCaseExe",
                 Description({"UNINST.EXE", "DEINST!"}, "1"),
                 true,
                 {{"UNINST.EXE", "DEINST!"}}},
        ReadCase{"EmptyFileName", Description({"", "NEIN!"}, "1"), false, {}},
        ReadCase{"MenuFolderClimbsOut",
                 Description({}, "0", {kHeader, kKeep, "P", "Pictavia", "..\\Startup", "x"}),
                 false,
                 {}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.Name); });

// The accepted side of the limit; the table above refuses 201. Numbering starts at 0, so the last
// of the 200 entries is file199.txt, and finding it at index 199 shows that none was dropped or
// moved.
TEST(ReadInstallDescription, TwoHundredEntriesAreAllKept) {
    const auto description = Parse(Description(ManyEntryLines(200), "200"));
    ASSERT_TRUE(description);
    ASSERT_EQ(description->Entries.size(), 200u);
    EXPECT_EQ(description->Entries[199].FileName, "file199.txt");
}

struct FolderCase {
    const char* Line4;
    const char* ProgramFolder;
};

class ProgramFolderTable : public testing::TestWithParam<FolderCase> {};

// The prefix is matched without regard to case, and what follows it may have several levels:
// "c:\PrograMME\Foo\Bar" leaves "Foo\Bar".
TEST_P(ProgramFolderTable, DropsOnlyTheProgrammePrefix) {
    const auto description = Parse(Description({}, "0", Head(GetParam().Line4)));
    ASSERT_TRUE(description);
    EXPECT_EQ(description->ProgramFolder, GetParam().ProgramFolder);
    EXPECT_EQ(description->DefaultDestination,
              std::string("C:\\Program Files\\") + GetParam().ProgramFolder);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramFolderTable,
                         testing::Values(FolderCase{"C:\\PROGRAMME\\Foo", "Foo"},
                                         FolderCase{"c:\\programme\\Foo", "Foo"},
                                         FolderCase{"c:\\PrograMME\\Foo\\Bar", "Foo\\Bar"},
                                         FolderCase{"Foo", "Foo"}));

// Line 4 names a folder below the base folder and a key below the list of installed
// programs: anything that leaves them, or names the base itself, is refused.
class UnsafeProgramFolderTable : public testing::TestWithParam<const char*> {};

// The message quotes the folder after the prefix has been dropped, so the expected text has to
// drop it as well.
TEST_P(UnsafeProgramFolderTable, IsRefusedWithItsReason) {
    std::string problem;
    const FakeRegistry registry = AdministratorRegistry();
    EXPECT_FALSE(setupkit::ParseInstallDescription(Description({}, "0", Head(GetParam())), registry,
                                                   &problem));
    // The prefix "C:\PROGRAMME\" is 13 characters long, hence the + 13. "C:\PROGRAMME\..\Windows"
    // is quoted as "..\Windows", and the bare prefix as an empty name. "C:\PROGRAMMEFoo" lacks the
    // second backslash, so it is quoted whole. This comparison is case-sensitive, unlike the
    // parser's, so new cases must write the prefix in capitals.
    EXPECT_EQ(problem,
              std::string("Line 4: the program folder \"") +
                  (std::string_view(GetParam()).starts_with("C:\\PROGRAMME\\") ? GetParam() + 13
                                                                               : GetParam()) +
                  "\" must be a folder name: not empty, no drive, no leading backslash, "
                  "no \"..\".");
}

// "Foo\.." climbs back to the base folder itself and is refused like a path that leaves it. "Foo\.
// .\Bar" shows that a part made of just dots and spaces does not pass as a name either.
INSTANTIATE_TEST_SUITE_P(Cases, UnsafeProgramFolderTable,
                         testing::Values("D:\\Foo", "C:\\PROGRAMMEFoo", "C:\\PROGRAMME\\", "",
                                         "..\\..\\Users\\ann\\Start Menu\\Programs\\Startup",
                                         "C:\\PROGRAMME\\..\\Windows", "\\Windows", "Foo\\..",
                                         "Foo\\. .\\Bar"));

// A refused description and the exact message for it; the table compares the whole text, so
// rewording a message in the parser means changing it here too.
struct ProblemCase {
    const char* Name;
    std::string Data;
    std::string Problem;
};

class ProblemTable : public testing::TestWithParam<ProblemCase> {};

// The packager's one line: which line of the file is wrong and why.
TEST_P(ProblemTable, NamesTheLineAndTheCause) {
    // Starts with a marker text, so a refusal that writes no message shows up as "(none)" and can
    // not be mistaken for an empty one.
    std::string problem = "(none)";
    const FakeRegistry registry = AdministratorRegistry();
    EXPECT_FALSE(setupkit::ParseInstallDescription(GetParam().Data, registry, &problem));
    EXPECT_EQ(problem, GetParam().Problem);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProblemTable,
    testing::Values(
        ProblemCase{"Empty", "", "The file is empty."},
        ProblemCase{"OnlyEndOfDataByte", "\x1A", "The file is empty."},
        ProblemCase{"LfLineEnds", Join({kHeader, kKeep, "P", "F", "M", "x", "0", ""}, "\n"),
                    "Line 1: lines end with LF instead of CR LF."},
        ProblemCase{"ByteOrderMark", "\xEF\xBB\xBF" + Description({}, "0"),
                    "Line 1: the file starts with a UTF-8 byte-order mark; save it as "
                    "Windows-1252 (ANSI)."},
        ProblemCase{"WrongHeader", "Lumaro Setupkit 1.0 - Install.log\r\n",
                    "Line 1: must read \"Lumaro Setupkit 2.0 - Install.log\"."},
        ProblemCase{"Utf8Umlauts",
                    Description({}, "0",
                                {kHeader, "Nicht ver\xC3\xA4ndern, nicht l\xC3\xB6schen!", "P", "F",
                                 "M", "x"}),
                    "Line 2: the text is UTF-8; save the file as Windows-1252 (ANSI)."},
        ProblemCase{"WrongSecondLine", Description({}, "0", {kHeader, "Nicht aendern", "P"}),
                    "Line 2: must read \"" + kKeep + "\"."},
        ProblemCase{"SpaceAfterCount", Description({"a.exe", "A"}, "1 "),
                    "Line 7: the entry count \"1 \" is not a number (spaces may come before the "
                    "digits, nothing after them)."},
        ProblemCase{"TooManyEntries", Description(ManyEntryLines(201), "201"),
                    "Line 7: the entry count 201 is above the limit of 200."},
        ProblemCase{"NegativeCount", Description({"a.exe", "A"}, "-1"),
                    "Line 7: the entry count -1 is negative."},
        ProblemCase{"LargestCount", Description({"a.exe", "A"}, "0x7FFFFFFF"),
                    "Line 7: the entry count 2147483647 is above the limit of 200."},
        ProblemCase{"LongFileName", Description({"a.exe", "A", k120, "NEIN!"}, "2"),
                    "Line 10: the file name is 120 characters long; at most 99 are allowed."},
        ProblemCase{"LongMarker", Description({"a.exe", k120}, "1"),
                    "Line 9: the marker is 120 characters long; at most 99 are allowed."},
        ProblemCase{"DeviceFileName", Description({"a.exe", "A", "sub\\COM1.txt", "NEIN!"}, "2"),
                    "Line 10: the file name \"sub\\COM1.txt\" names a device of the system (CON, "
                    "PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, CONIN$, CONOUT$), not a file."},
        ProblemCase{"DeviceShortcut", Description({"a.exe", "Aux"}, "1"),
                    "Line 9: the shortcut name \"Aux\" names a device of the system (CON, PRN, "
                    "AUX, NUL, COM1 to COM9, LPT1 to LPT9, CONIN$, CONOUT$), not a file."},
        ProblemCase{
            "CutDestination",
            Description({}, "0", {kHeader, kKeep, "P", std::string(235, 'a') + "\\..x", "M", "x"}),
            "Line 4: the program folder \"" + std::string(235, 'a') +
                "\\..x\" makes the destination folder longer than 255 characters."},
        ProblemCase{"CountTooHigh", Description({"a.exe", "A"}, "2"),
                    "Line 11: missing: the file ends inside entry 2 of 2 (the count on line 7 "
                    "is too high, or lines are missing)."},
        ProblemCase{"MarkerMissing", Join(Head()) + "1\r\na.exe\r\n",
                    "Line 9: missing: the file ends inside entry 1 of 1 (the count on line 7 "
                    "is too high, or lines are missing)."},
        ProblemCase{"FileNameClimbsOut", Description({"a.exe", "A", "..\\b.exe", "NEIN!"}, "2"),
                    "Line 10: the file name \"..\\b.exe\" must be a relative path inside the "
                    "product folder."},
        ProblemCase{"ShortcutClimbsOut", Description({"a.exe", "..\\Startup\\A"}, "1"),
                    "Line 9: the shortcut name \"..\\Startup\\A\" must stay inside the product's "
                    "Start-menu folder."},
        ProblemCase{"UninstallerNotAProgram", Description({"win.ini", "DEINST!"}, "1"),
                    "Line 8: the uninstall program \"win.ini\" must be a plain file name ending "
                    "in .exe."},
        ProblemCase{"MenuFolderClimbsOut",
                    Description({}, "0", {kHeader, kKeep, "P", "F", "..\\Startup", "x"}),
                    "Line 5: the Start-menu folder \"..\\Startup\" must stay inside the Programs "
                    "folder."}),
    [](const testing::TestParamInfo<ProblemCase>& info) { return std::string(info.param.Name); });

// The entries of a package whose program opens a file type, and the lines after them.
std::string WithFileTypes(const std::vector<std::string>& after) {
    std::vector<std::string> lines = Head();
    lines.insert(lines.end(), {"2", "pictavia.exe", "Pictavia", "uninstall.exe", "DEINST!"});
    lines.insert(lines.end(), after.begin(), after.end());
    return Join(lines);
}

// The fields between the bars are keyword, extension, ProgID, description and program. The program
// has to match an entry of WithFileTypes, here pictavia.exe.
const std::string kPdiLine = "FILETYPE!|.pdi|Pictavia.Project|Pictavia project|pictavia.exe";

// The second line names its program in capitals and is accepted, so the match with the entries
// ignores case. The extension keeps the case it was written in.
TEST(ReadInstallDescription, FileTypeLinesAfterTheEntriesAreRead) {
    const auto description = Parse(
        WithFileTypes({"", kPdiLine, "FILETYPE!|.PD2|Pictavia.Show.2|Old show|PICTAVIA.EXE"}));
    ASSERT_TRUE(description);
    ASSERT_EQ(description->FileTypes.size(), 2u);
    EXPECT_EQ(description->FileTypes[0],
              (setupkit::FileType{".pdi", "Pictavia.Project", "Pictavia project", "pictavia.exe"}));
    EXPECT_EQ(description->FileTypes[1].Extension, ".PD2");
    EXPECT_EQ(description->Entries.size(), 2u);
}

// What stood after the entries so far (the free line, any text) still means nothing.
TEST(ReadInstallDescription, OtherLinesAfterTheEntriesAreNoFileTypes) {
    // The keyword counts only at the start of a line and in capitals: "Notes: FILETYPE!|x" and
    // "filetype!|..." are both plain text. The empty list covers a file that ends right after its
    // last marker.
    for (const auto& after : std::vector<std::vector<std::string>>{
             {}, {""}, {"", "Notes: FILETYPE!|x"}, {"filetype!|.pdi|A|B|pictavia.exe"}}) {
        const auto description = Parse(WithFileTypes(after));
        ASSERT_TRUE(description);
        EXPECT_TRUE(description->FileTypes.empty());
    }
}

// A file type line after the entries of WithFileTypes, and why it is refused.
ProblemCase FileTypeProblem(const char* name, const std::string& line, const std::string& why) {
    return {name, WithFileTypes({"", line}), "Line 13: " + why};
}

std::vector<std::string> ManyFileTypeLines(int count) {
    std::vector<std::string> lines;
    // Extension and ProgID both carry the number, so no two lines clash and the limit on the
    // number of types is what gets tested, not the check for an extension given twice.
    for (int i = 1; i <= count; ++i) {
        lines.push_back("FILETYPE!|.e" + std::to_string(i) + "|P.E" + std::to_string(i) +
                        "|a|pictavia.exe");
    }
    return lines;
}

// Shared by the cases where the line as a whole has the wrong shape: a field too few, a bar too
// many, or a space between keyword and bar.
const std::string kFileTypeForm =
    "a file type is written FILETYPE!|.ext|ProgID|description|program.exe.";

INSTANTIATE_TEST_SUITE_P(
    FileTypes, ProblemTable,
    testing::Values(
        FileTypeProblem("TooFewFields", "FILETYPE!|.pdi|Pictavia.Project|pictavia.exe",
                        kFileTypeForm),
        FileTypeProblem("BarInDescription", "FILETYPE!|.pdi|P.P|a|b|pictavia.exe", kFileTypeForm),
        FileTypeProblem("SpaceAfterKeyword", "FILETYPE! |.pdi|P.P|a|pictavia.exe", kFileTypeForm),
        FileTypeProblem("NoDot", "FILETYPE!|pdi|P.P|a|pictavia.exe",
                        "the extension \"pdi\" must be a dot and 1 to 15 letters, digits, "
                        "\"_\" or \"-\"."),
        FileTypeProblem("ExtensionWithPath", "FILETYPE!|.pdi\\x|P.P|a|pictavia.exe",
                        "the extension \".pdi\\x\" must be a dot and 1 to 15 letters, "
                        "digits, \"_\" or \"-\"."),
        FileTypeProblem("ProgIdSubKey", "FILETYPE!|.pdi|P\\shell|a|pictavia.exe",
                        "the name \"P\\shell\" must be 1 to 39 letters, digits and dots, "
                        "starting with a letter."),
        FileTypeProblem("ProgIdLikeExtension", "FILETYPE!|.pdi|.txt|a|pictavia.exe",
                        "the name \".txt\" must be 1 to 39 letters, digits and dots, "
                        "starting with a letter."),
        FileTypeProblem("ProgIdTooLong",
                        "FILETYPE!|.pdi|" + std::string(40, 'P') + "|a|pictavia.exe",
                        "the name \"" + std::string(40, 'P') +
                            "\" must be 1 to 39 letters, digits and dots, starting with a "
                            "letter."),
        FileTypeProblem("EmptyDescription", "FILETYPE!|.pdi|P.P||pictavia.exe",
                        "the description must be 1 to 99 characters, none of them a "
                        "control character."),
        FileTypeProblem("NotAnEntry", "FILETYPE!|.pdi|P.P|a|C:\\windows\\notepad.exe",
                        "the program \"C:\\windows\\notepad.exe\" must be an installed "
                        ".exe entry (not the uninstall program)."),
        FileTypeProblem("TheUninstaller", "FILETYPE!|.pdi|P.P|a|uninstall.exe",
                        "the program \"uninstall.exe\" must be an installed .exe entry (not "
                        "the uninstall program)."),
        ProblemCase{"ExtensionTwice",
                    WithFileTypes({kPdiLine, "FILETYPE!|.PDI|Other.Type|b|pictavia.exe"}),
                    "Line 13: the extension \".PDI\" is registered twice."},
        ProblemCase{"SeventeenTypes", WithFileTypes(ManyFileTypeLines(17)),
                    "Line 28: more than 16 file types."}),
    [](const testing::TestParamInfo<ProblemCase>& info) { return std::string(info.param.Name); });

TEST(ReadInstallDescription, FillsTheHeadFields) {
    const auto description = Parse(Description({}, "0"));
    ASSERT_TRUE(description);
    EXPECT_EQ(description->ProductName, "Pictavia 1.0");
    EXPECT_EQ(description->MenuFolder, "Pictavia");
    EXPECT_FALSE(description->PerUserMode);
}

// With CR as the line end, an LF inside the product name is kept as a character and does not start
// a new line. A marker is stricter: the table above refuses one that contains an LF.
TEST(ReadInstallDescription, LfInsideLineIsText) {
    const auto description =
        Parse(Description({}, "0", {kHeader, kKeep, "Pic\ntavia", "F", "M", "x"}));
    ASSERT_TRUE(description);
    EXPECT_EQ(description->ProductName, "Pic\ntavia");
}

// With no machine key, the user key supplies the base folder and switches to per-user mode. Its
// value has no trailing backslash, so the expected path also shows that one is put in before the
// program folder.
TEST(ReadInstallDescription, PerUserModeAndBaseFromUserKey) {
    FakeRegistry registry;
    registry.AddKey(setupkit::RegistryRoot::CurrentUser, setupkit_test::kVolatileKey,
                    {{"APPDATA", {"C:\\Users\\ann\\AppData"}}});
    const auto description = setupkit::ParseInstallDescription(Description({}, "0"), registry);
    ASSERT_TRUE(description);
    EXPECT_TRUE(description->PerUserMode);
    EXPECT_EQ(description->DefaultDestination, "C:\\Users\\ann\\AppData\\Pictavia");
}

// Once the machine key exists, a missing value means an empty base; the built-in default is not
// used in its place. Compare the next test, where the key itself is missing.
TEST(ReadInstallDescription, MachineKeyWithoutValueGivesBareProgramFolder) {
    FakeRegistry registry;
    registry.AddKey(setupkit::RegistryRoot::LocalMachine, setupkit_test::kMachineKey);
    const auto description = setupkit::ParseInstallDescription(Description({}, "0"), registry);
    ASSERT_TRUE(description);
    EXPECT_EQ(description->DefaultDestination, "Pictavia");
}

// With neither key present the built-in base "c:\programs\" applies.
TEST(ReadInstallDescription, NoKeyGivesDefaultBase) {
    const FakeRegistry registry;
    const auto description = setupkit::ParseInstallDescription(Description({}, "0"), registry);
    ASSERT_TRUE(description);
    EXPECT_EQ(description->DefaultDestination, "c:\\programs\\Pictavia");
}

// A product name that is too long is shortened and the file still accepted, in contrast to a
// destination folder, which must be refused.
TEST(ReadInstallDescription, LongProductNameIsCutToTheWelcomeLine) {
    const std::string longName(300, 'n');
    const auto description =
        Parse(Description({}, "0", {kHeader, kKeep, longName, "Folder", "M", "x"}));
    ASSERT_TRUE(description);
    EXPECT_EQ(description->ProductName, longName.substr(0, setupkit::kMaxProductName));
}

// A destination is never cut: cutting "...\a\..x" can leave "...\a\.." and climb out.
TEST(ReadInstallDescription, DestinationThatWouldBeCutIsRefused) {
    const std::string base = "C:\\Program Files\\";  // the administrator registry's
    // As long as the limit allows once the base is counted in, so base + fits is exactly
    // kMaxFolderText characters. One more letter, as in the last check, must be refused.
    const std::string fits(setupkit::kMaxFolderText - base.size(), 'd');
    const auto description = Parse(Description({}, "0", {kHeader, kKeep, "P", fits, "M", "x"}));
    ASSERT_TRUE(description);
    EXPECT_EQ(description->DefaultDestination, base + fits);
    EXPECT_FALSE(Parse(Description({}, "0", {kHeader, kKeep, "P", fits + "d", "M", "x"})));
}

// A base folder, which ends in a backslash in these cases, the folder to append, and the joined
// path, or no value where the join must be refused.
struct BelowCase {
    const char* Base;
    std::string ProgramFolder;
    std::optional<std::string> Folder;
};

class FolderBelowTable : public testing::TestWithParam<BelowCase> {};

// Calls the join directly, with no description or registry, so other bases than the registry's can
// be tried.
TEST_P(FolderBelowTable, JoinsOnlyWhatStaysInsideAndFits) {
    EXPECT_EQ(setupkit::FolderBelow(GetParam().Base, GetParam().ProgramFolder), GetParam().Folder);
}

// "C:\Apps\" has 8 characters, so 247 more reach the limit of 255 and 248 go past it. The last
// case is 244 + 4 = 248 as well, and cutting it at 255 would leave "..\" without its "x", a step
// up. An empty folder is refused because the result would be the base itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderBelowTable,
    testing::Values(BelowCase{"C:\\Apps\\", "Pictavia", "C:\\Apps\\Pictavia"},
                    BelowCase{"D:\\", "Lumaro\\Pictavia", "D:\\Lumaro\\Pictavia"},
                    BelowCase{"C:\\Apps\\", "", std::nullopt},
                    BelowCase{"C:\\Apps\\", "..", std::nullopt},
                    BelowCase{"C:\\Apps\\", "NUL", std::nullopt},
                    BelowCase{"C:\\Apps\\", std::string(247, 'a'),
                              "C:\\Apps\\" + std::string(247, 'a')},
                    BelowCase{"C:\\Apps\\", std::string(248, 'a'), std::nullopt},
                    BelowCase{"C:\\Apps\\", std::string(244, 'a') + "\\..x", std::nullopt}));

// A failed registry read comes out as a SetupError, not as an empty result, so callers have to
// expect both.
TEST(ReadInstallDescription, RegistryErrorIsRaisedAfterLineFour) {
    FakeRegistry registry;
    // The false marks the value as one whose reading fails; an absent value would instead give an
    // empty base, as tested above.
    registry.AddKey(setupkit::RegistryRoot::LocalMachine, setupkit_test::kMachineKey,
                    {{"ProgramFilesDir", {"", false}}});
    EXPECT_THROW(setupkit::ParseInstallDescription(Description({}, "0"), registry),
                 setupkit::SetupError);
    // A file refused at its first line never reaches the registry.
    EXPECT_FALSE(setupkit::ParseInstallDescription("Not an Install.log\r\n", registry));
    EXPECT_EQ(registry.OpenCount(), 1);
}

// No value means refused. That keeps a refusal apart from -1, which is a valid result here and is
// turned down only later, by the check on the count's range.
struct CountCase {
    const char* Line;
    std::optional<int32_t> Value;
};

class ParseEntryCountTable : public testing::TestWithParam<CountCase> {};

TEST_P(ParseEntryCountTable, ParsesOrRefuses) {
    // The quotes make lines such as three spaces or an empty one visible in a failure.
    EXPECT_EQ(setupkit::ParseEntryCount(GetParam().Line), GetParam().Value)
        << "line: '" << GetParam().Line << "'";
}

// Hex is written with $, x or 0x and takes no sign. It fills 32 bits, so $FFFFFFFF is -1, while
// decimal has to fit the signed range and 2147483648 is refused. Leading zeros do not count
// towards the size: 0x000000010 has nine digits and is 16, but $100000000 needs a 33rd bit. Spaces
// may lead, a tab may not, and nothing may follow the digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseEntryCountTable,
    testing::Values(
        CountCase{"0", 0}, CountCase{"12", 12}, CountCase{"  7", 7}, CountCase{"+3", 3},
        CountCase{"-1", -1}, CountCase{"-0", 0}, CountCase{"007", 7}, CountCase{"$A", 10},
        CountCase{"$a", 10}, CountCase{"0xA", 10}, CountCase{"0X1f", 31}, CountCase{"xA", 10},
        CountCase{"X10", 16}, CountCase{" $ff", 255}, CountCase{"2147483647", 2147483647},
        CountCase{"-2147483648", INT32_MIN}, CountCase{"$FFFFFFFF", -1},
        CountCase{"$80000000", INT32_MIN}, CountCase{"0x000000010", 16},
        CountCase{"", std::nullopt}, CountCase{"   ", std::nullopt}, CountCase{"1 ", std::nullopt},
        CountCase{"1a", std::nullopt}, CountCase{"a", std::nullopt}, CountCase{"\t1", std::nullopt},
        CountCase{"+", std::nullopt}, CountCase{"-", std::nullopt}, CountCase{"$", std::nullopt},
        CountCase{"0x", std::nullopt}, CountCase{"+$A", std::nullopt},
        CountCase{"-0x1", std::nullopt}, CountCase{"$G", std::nullopt},
        CountCase{"1.0", std::nullopt}, CountCase{"2147483648", std::nullopt},
        CountCase{"-2147483649", std::nullopt}, CountCase{"$100000000", std::nullopt},
        CountCase{"99999999999999999999", std::nullopt}));

// A marker and the install mode, with the link name they must give; an empty name means that no
// link is made.
struct ShortcutCase {
    const char* Marker;
    bool PerUserMode;
    const char* LinkName;
};

class ShortcutNameTable : public testing::TestWithParam<ShortcutCase> {};

TEST_P(ShortcutNameTable, NamesTheLink) {
    // The file name is the same throughout, because the expected names depend on the marker and
    // the mode alone.
    const InstallEntry entry{"a.exe", GetParam().Marker};
    EXPECT_EQ(setupkit::ShortcutNameFor(entry, GetParam().PerUserMode), GetParam().LinkName);
}

// DEINST! is the one keyword that depends on the mode: it gives a link in per-user mode and none
// otherwise. Keywords must match to the last character, so "DEINST! " with its space is an
// ordinary name and becomes "DEINST! .lnk". A subfolder in the marker stays in the link name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortcutNameTable,
    testing::Values(ShortcutCase{"NEIN!", false, ""}, ShortcutCase{"NEIN!", true, ""},
                    ShortcutCase{"EXEC!", false, ""}, ShortcutCase{"DEINST!", false, ""},
                    ShortcutCase{"DEINST!", true, "Uninstall.lnk"},
                    ShortcutCase{"Pictavia", false, "Pictavia.lnk"},
                    ShortcutCase{"nein!", false, "nein!.lnk"},
                    ShortcutCase{"DEINST! ", true, "DEINST! .lnk"},
                    ShortcutCase{"Help\\Read me", false, "Help\\Read me.lnk"}));

// A list of entries and the file name of the one that must be chosen.
struct MainProgramCase {
    std::vector<InstallEntry> Entries;
    const char* Expected;  // the entry's file name; null for none
};

class MainProgramTable : public testing::TestWithParam<MainProgramCase> {};

TEST_P(MainProgramTable, IsTheFirstLinkedProgram) {
    // Filled by hand instead of parsed, so lists can be tried without building a file for them.
    InstallDescription description;
    description.Entries = GetParam().Entries;
    const InstallEntry* found = setupkit::MainProgramEntry(description);
    // The null has to be handled first: the comparison further down needs a real string and a real
    // entry.
    if (!GetParam().Expected) {
        EXPECT_EQ(found, nullptr);
        return;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->FileName, GetParam().Expected);
}

// In the second case the first four entries drop out in turn, by NEIN!, by EXEC!, by not being a
// program, and by DEINST!. Bin\Viewer.EXE is then taken ahead of second.exe because it comes
// first; the capital extension does not matter. "a.exe.txt" shows that .exe must be the end of the
// name.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainProgramTable,
    testing::Values(MainProgramCase{{{"pictavia.exe", "Pictavia"}, {"uninstall.exe", "DEINST!"}},
                                    "pictavia.exe"},
                    // Not linked, not a program, or the uninstaller: passed over.
                    MainProgramCase{{{"tool.exe", "NEIN!"},
                                     {"setup.exe", "EXEC!"},
                                     {"ReadMe.txt", "Read me"},
                                     {"uninstall.exe", "DEINST!"},
                                     {"Bin\\Viewer.EXE", "Viewer"},
                                     {"second.exe", "Second"}},
                                    "Bin\\Viewer.EXE"},
                    MainProgramCase{{{"a.exe.txt", "A"}, {"uninstall.exe", "DEINST!"}}, nullptr},
                    MainProgramCase{{}, nullptr}));

// The file itself: the folder path ends with its separator, as the program's own does.
class InstallLogFile : public testing::Test {
  protected:
    void SetUp() override {
        // The running test's name is part of the folder, so tests of this fixture do not get in
        // each other's way when they run at the same time.
        folder_ = std::filesystem::path(PICTAVIA_TEST_TMP) /
                  ("setupkit-" +
                   std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an aborted run may have left; an old Install.log would make MissingFileFails
        // find a file. It is no error if the folder does not exist.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    void Write(const std::string& data) {
        // Binary mode keeps the bytes as given; in text mode Windows would write each LF as CR LF
        // and so turn CR LF into CR CR LF. The stream is a temporary, so the file is closed at the
        // end of the statement, before Read opens it. A second Write replaces the content.
        std::ofstream(folder_ / "Install.log", std::ios::binary) << data;
    }
    std::optional<InstallDescription> Read() {
        const FakeRegistry registry = AdministratorRegistry();
        // Appending an empty name gives the path its trailing separator.
        return setupkit::ReadInstallDescription((folder_ / "").string(), registry);
    }
    std::filesystem::path folder_;
};

// No line can be blamed here, so the message gives the full path instead of a line number.
TEST_F(InstallLogFile, MissingFileFails) {
    std::string problem;
    const FakeRegistry registry = AdministratorRegistry();
    EXPECT_FALSE(setupkit::ReadInstallDescription((folder_ / "").string(), registry, &problem));
    EXPECT_EQ(problem, "The file " + (folder_ / "Install.log").string() +
                           " is missing or can not be opened.");
}

TEST_F(InstallLogFile, ReadsTheFile) {
    Write(Description({"a.exe", "A"}, "1"));
    const auto description = Read();
    ASSERT_TRUE(description);
    // at() throws on an empty list, so a lost entry fails the test instead of reading past the
    // end.
    EXPECT_EQ(description->Entries.at(0).Marker, "A");
}

TEST_F(InstallLogFile, OversizedFileFails) {
    std::string data = Description({"a.exe", "A"}, "1");
    // The filler comes after the closing empty line, where the parser ignores it. The description
    // stays valid, and size alone decides: one byte over the limit is refused, and the same data
    // cut to exactly the limit is read.
    data.resize(setupkit::kMaxInstallLogSize + 1, 'x');
    Write(data);
    EXPECT_FALSE(Read());
    data.resize(setupkit::kMaxInstallLogSize);
    Write(data);
    EXPECT_TRUE(Read());
}

}  // namespace

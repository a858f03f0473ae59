/*
 * Checks which paths of a product's files count as staying inside their folder, and which names
 * belong to system devices. A table pairs single paths with the expected verdict. A second test
 * builds the reserved names in several spellings and holds both functions to the same answer: a
 * path that names a device must also be refused as a path inside the folder.
 */
#include "safe_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PathCase {
    std::string Path;
    bool Inside;
};

class StaysInsideFolderTest : public testing::TestWithParam<PathCase> {};

TEST_P(StaysInsideFolderTest, Decides) {
    EXPECT_EQ(setupkit::StaysInsideFolder(GetParam().Path), GetParam().Inside)
        << "path: " << GetParam().Path;
}

// The verdict goes by components, not by where the path ends up: "sub\.." is refused although it
// leads back to the folder itself, and so are components of nothing but dots and spaces. An empty
// path counts as inside. The path with a zero byte is given its length, 3, because the literal
// alone would end at "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, StaysInsideFolderTest,
    testing::Values(
        PathCase{"", true}, PathCase{"Pictavia.exe", true}, PathCase{"help\\Pictavia.hlp", true},
        PathCase{"a\\b\\c.txt", true}, PathCase{"..name", true}, PathCase{"name..", true},
        PathCase{"Start Pictavia", true}, PathCase{"sub\\", true},
        PathCase{"\xE4nderung.txt", true},
        // climbing out, directly or through a later component
        PathCase{"..", false}, PathCase{"..\\evil.exe", false},
        PathCase{"a\\..\\..\\evil.exe", false}, PathCase{"a/../../evil", false},
        PathCase{"sub\\..", false}, PathCase{". .\\x", false}, PathCase{"...\\x", false},
        PathCase{"..  \\x", false}, PathCase{".\\x", false},
        // absolute, drive-relative, rooted, network and stream names
        PathCase{"C:\\Windows\\evil.dll", false}, PathCase{"C:evil.exe", false},
        PathCase{"\\Windows\\evil.dll", false}, PathCase{"/etc/passwd", false},
        PathCase{"\\\\server\\share\\x", false}, PathCase{"file.txt:stream", false},
        // control characters cut a path short or hide in it
        PathCase{std::string("a\0b", 3), false}, PathCase{"a\nb", false}, PathCase{"a\tb", false},
        // devices of the system, in any component, case and extension
        PathCase{"COM1", false}, PathCase{"sub\\com1.txt", false}, PathCase{"Aux", false},
        PathCase{"nul.tar.gz", false}, PathCase{"CON. ", false}, PathCase{"lpt9 .log\\x", false},
        PathCase{"CONIN$", false}, PathCase{"conout$.txt", false}, PathCase{"PRN\\x", false},
        PathCase{"COM\xB9", false},
        // names that only begin like a device are files
        PathCase{"COM10", true}, PathCase{"COM0", true}, PathCase{"CONSOLE.txt", true},
        PathCase{"NULL", true}, PathCase{"xCON", true}, PathCase{"LPT", true},
        PathCase{"auxiliary\\help.txt", true}),
    [](const testing::TestParamInfo<PathCase>& info) {
        // Paths hold characters that a test name may not contain, so the index names the case.
        return "Case" + std::to_string(info.index);
    });

// The reserved names are refused alone and as any component, with or without extension.
TEST(NamesDevice, FindsEveryReservedNameInAnyComponent) {
    std::vector<std::string> devices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    // Digits run from 1 to 9; the table above expects COM0 and COM10 to be ordinary files. With
    // the six names this makes 24 devices.
    for (char digit = '1'; digit <= '9'; ++digit) {
        devices.push_back(std::string("COM") + digit);
        devices.push_back(std::string("LPT") + digit);
    }
    for (const std::string& device : devices) {
        std::string lower = device;
        for (char& c : lower) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        // Seven spellings of each device. Windows ignores dots and spaces at the end of a name, so
        // those forms still reach the device.
        for (const std::string& path : {device, lower, device + ".txt", "sub\\" + lower,
                                        "a\\" + device + ".x.y\\b", device + "..", device + " "}) {
            EXPECT_TRUE(setupkit::NamesDevice(path)) << path;
            EXPECT_FALSE(setupkit::StaysInsideFolder(path)) << path;
        }
        // One more letter at either end makes an ordinary name: "CONX" and "XCON" are no devices.
        EXPECT_FALSE(setupkit::NamesDevice(device + "X")) << device;
        EXPECT_FALSE(setupkit::NamesDevice("X" + device)) << device;
    }
}

}  // namespace

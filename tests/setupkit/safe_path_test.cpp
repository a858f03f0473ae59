#include "safe_path.h"

#include <gtest/gtest.h>

#include <string>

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

INSTANTIATE_TEST_SUITE_P(
    Cases, StaysInsideFolderTest,
    testing::Values(PathCase{"", true}, PathCase{"Pictavia.exe", true},
                    PathCase{"help\\Pictavia.hlp", true}, PathCase{"a\\b\\c.txt", true},
                    PathCase{"..name", true}, PathCase{"name..", true},
                    PathCase{"Start Pictavia", true}, PathCase{"sub\\", true},
                    PathCase{"\xE4nderung.txt", true},
                    // climbing out, directly or through a later component
                    PathCase{"..", false}, PathCase{"..\\evil.exe", false},
                    PathCase{"a\\..\\..\\evil.exe", false}, PathCase{"a/../../evil", false},
                    PathCase{"sub\\..", false}, PathCase{". .\\x", false},
                    PathCase{"...\\x", false}, PathCase{"..  \\x", false}, PathCase{".\\x", false},
                    // absolute, drive-relative, rooted, network and stream names
                    PathCase{"C:\\Windows\\evil.dll", false}, PathCase{"C:evil.exe", false},
                    PathCase{"\\Windows\\evil.dll", false}, PathCase{"/etc/passwd", false},
                    PathCase{"\\\\server\\share\\x", false}, PathCase{"file.txt:stream", false},
                    // control characters cut a path short or hide in it
                    PathCase{std::string("a\0b", 3), false}, PathCase{"a\nb", false},
                    PathCase{"a\tb", false}),
    [](const testing::TestParamInfo<PathCase>& info) {
        return "Case" + std::to_string(info.index);
    });

}  // namespace

#include "document/defaulttext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileNameDefaultText, BreaksBeforeEveryFiftiethCharacter) {
    const std::string name49(49, 'a');
    const std::string name50 = std::string(49, 'a') + "b";
    std::string name120;
    for (int i = 1; i <= 120; ++i) {
        name120 += char('0' + i % 10);
    }
    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {"/pics/" + name49, name49},
        {"/pics/" + name50, std::string(49, 'a') + "\rb"},
        {"/x/" + name120,
         name120.substr(0, 49) + "\r" + name120.substr(49, 50) + "\r" + name120.substr(99)},
        {"short.jpg", "short.jpg"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pictavia::FileNameDefaultText(c.path), c.expected) << c.path;
    }
}

TEST(FileNameDefaultText, DropsTheFolderWithEitherSeparator) {
#if defined(_WIN32)
    EXPECT_EQ(pictavia::FileNameDefaultText("C:\\pics\\holiday.jpg"), "holiday.jpg");
#endif
    EXPECT_EQ(pictavia::FileNameDefaultText("/home/u/pics/holiday.jpg"), "holiday.jpg");
}

}  // namespace

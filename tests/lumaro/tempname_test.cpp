#include "lumaro/tempname.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "lumaro/system.h"

namespace {

TEST(UniqueTempFileName, SkipsTakenNamesAndCreatesNothing) {
    const std::string folder = lumaro::TempFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), lumaro::PathSeparator());

    const std::string prefix = "pvtest" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_";
    const std::string first = lumaro::UniqueTempFileName(prefix, ".jpg");
    EXPECT_EQ(first, folder + prefix + "0.jpg");
    EXPECT_FALSE(lumaro::FileExists(first));

    std::ofstream(first) << "x";
    std::ofstream(folder + prefix + "1.jpg") << "x";
    EXPECT_EQ(lumaro::UniqueTempFileName(prefix, ".jpg"), folder + prefix + "2.jpg");
    std::remove(first.c_str());
    EXPECT_EQ(lumaro::UniqueTempFileName(prefix, ".jpg"), first);
    std::remove((folder + prefix + "1.jpg").c_str());
}

}  // namespace

#include "lumaro/tempname.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../document/testfiles.h"
#include "lumaro/system.h"

namespace {

namespace fs = std::filesystem;

// Each call creates its own file, skipping every name that is taken, so two
// exports sharing the temporary folder never write into one file.
TEST(UniqueTempFileName, CreatesTheFirstFreeNameForThisCallerAlone) {
    const fs::path folder = testfiles::ScratchFolder();
    testfiles::ScopedTempFolder useTemp(folder);
    const std::string prefix = lumaro::TempFolder() + "tempim";

    testfiles::WriteBytes(folder / "tempim1.jpg", "someone else's");
    const std::string first = lumaro::UniqueTempFileName("tempim", ".jpg");
    EXPECT_EQ(first, prefix + "0.jpg");
    ASSERT_TRUE(fs::exists(first));
    EXPECT_EQ(fs::file_size(first), 0u);
    EXPECT_EQ(lumaro::UniqueTempFileName("tempim", ".jpg"), prefix + "2.jpg")
        << "a name created but not yet written is taken";
    EXPECT_EQ(testfiles::ReadBytes(folder / "tempim1.jpg"), "someone else's");

    fs::remove(first);
    EXPECT_EQ(lumaro::UniqueTempFileName("tempim", ".jpg"), first);
}

#if !defined(_WIN32)
// A link planted under the next name is never followed: its target stays as it
// was, and the link is skipped.
TEST(UniqueTempFileName, SkipsAPlantedLink) {
    const fs::path folder = testfiles::ScratchFolder();
    testfiles::ScopedTempFolder useTemp(folder);
    testfiles::WriteBytes(folder / "victim", "precious");
    fs::create_symlink(folder / "victim", folder / "tempim0.jpg");
    fs::create_symlink(folder / "nowhere", folder / "tempim1.jpg");
    EXPECT_EQ(lumaro::UniqueTempFileName("tempim", ".jpg"), (folder / "tempim2.jpg").string());
    EXPECT_EQ(testfiles::ReadBytes(folder / "victim"), "precious");
    EXPECT_FALSE(fs::exists(folder / "nowhere"));
}
#endif

TEST(UniqueTempFileName, EmptyWhenNothingCanBeCreated) {
    const fs::path folder = testfiles::ScratchFolder();
    testfiles::ScopedTempFolder useTemp(folder / "no such folder");
    EXPECT_EQ(lumaro::UniqueTempFileName("tempim", ".jpg"), "");
}

}  // namespace

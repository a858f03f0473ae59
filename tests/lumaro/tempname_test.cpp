#include "lumaro/tempname.h"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <cerrno>
#include <filesystem>
#include <string>

#include "../document/testfiles.h"
#include "lumaro/cfile.h"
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

// A side file's name fits the longest name a file system takes, with its
// number: only a name near the limit is cut, and never inside a character.
TEST(SideFileStem, FitsTheLongestNameWithItsNumber) {
    const std::string sep(1, lumaro::PathSeparator());
    const std::string folder = "shows" + sep;
    EXPECT_EQ(lumaro::SideFileStem(folder + "s.pdi", ".saving"), folder + "s.pdi.saving");
    const std::string fits(245, 'n');
    EXPECT_EQ(lumaro::SideFileStem(folder + fits, ".saving"), folder + fits + ".saving");
    for (const std::string& name :
         {std::string(249, 'n'), std::string(255, 'n'), std::string(244, 'n') + "\xC3\xA9xy"}) {
        const std::string stem = lumaro::SideFileStem(folder + name, ".saving");
        ASSERT_EQ(stem.compare(0, folder.size(), folder), 0);
        const std::string part = stem.substr(folder.size());
        EXPECT_LE(part.size() + 3, lumaro::kMaxNamePartBytes) << name;
        EXPECT_EQ(part.substr(part.size() - 7), ".saving");
        EXPECT_EQ(name.compare(0, part.size() - 7, part, 0, part.size() - 7), 0)
            << "begins with the name";
    }
    EXPECT_EQ(lumaro::SideFileStem(std::string(244, 'n') + "\xC3\xA9xy", ".saving"),
              std::string(244, 'n') + ".saving")
        << "é is not cut in two";
}

#if !defined(_WIN32)
// A pipe opened for reading would wait for a writer for good: it is refused
// at once, as a device is; a plain file opens as before.
TEST(OpenFile, ReadsPlainFilesOnly) {
    const fs::path folder = testfiles::ScratchFolder();
    const std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(lumaro::OpenFile(fifo.c_str(), "rb"), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(lumaro::OpenFile(fifo.c_str(), "r+b"), nullptr);
    EXPECT_EQ(lumaro::OpenFile("/dev/zero", "rb"), nullptr);
    EXPECT_EQ(lumaro::OpenFile(folder.string().c_str(), "rb"), nullptr);
    testfiles::WriteBytes(folder / "plain", "bytes");
    const lumaro::FilePtr plain = lumaro::OpenFile((folder / "plain").string().c_str(), "rb");
    ASSERT_NE(plain, nullptr);
    char got[6] = {};
    EXPECT_EQ(std::fread(got, 1, 5, plain.get()), 5u);
    EXPECT_STREQ(got, "bytes");
}
#endif

TEST(UniqueTempFileName, EmptyWhenNothingCanBeCreated) {
    const fs::path folder = testfiles::ScratchFolder();
    testfiles::ScopedTempFolder useTemp(folder / "no such folder");
    EXPECT_EQ(lumaro::UniqueTempFileName("tempim", ".jpg"), "");
}

}  // namespace

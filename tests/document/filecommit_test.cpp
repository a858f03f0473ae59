#include "document/filecommit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "testfiles.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;
using testfiles::ReadBytes;
using testfiles::WriteBytes;

TEST(FileCommit, ReplacesTheTargetOrMakesIt) {
    const fs::path folder = testfiles::ScratchFolder();
    WriteBytes(folder / "new", "new");
    WriteBytes(folder / "target", "old");
    ASSERT_TRUE(pictavia::ReplaceFileWith((folder / "new").string(), (folder / "target").string()));
    EXPECT_EQ(ReadBytes(folder / "target"), "new");
    EXPECT_FALSE(fs::exists(folder / "new"));

    WriteBytes(folder / "second", "second");
    ASSERT_TRUE(
        pictavia::ReplaceFileWith((folder / "second").string(), (folder / "made").string()));
    EXPECT_EQ(ReadBytes(folder / "made"), "second");
}

TEST(FileCommit, AMissingSourceFailsAndLeavesTheTarget) {
    const fs::path folder = testfiles::ScratchFolder();
    WriteBytes(folder / "target", "old");
    EXPECT_FALSE(
        pictavia::ReplaceFileWith((folder / "absent").string(), (folder / "target").string()));
    EXPECT_EQ(ReadBytes(folder / "target"), "old");
}

#if defined(_WIN32)

// "new" and "target" in a scratch folder, the target open in another
// program that lets no one delete it.
struct HeldTarget {
    fs::path folder = testfiles::ScratchFolder();
    HANDLE held = INVALID_HANDLE_VALUE;
    HeldTarget() {
        WriteBytes(folder / "new", "new");
        WriteBytes(folder / "target", "old");
        held = CreateFileW((folder / "target").wstring().c_str(), GENERIC_READ, FILE_SHARE_READ,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    }
    bool Replace() const {
        return pictavia::ReplaceFileWith((folder / "new").string(), (folder / "target").string());
    }
};

// A program that has the target open for a moment (an indexer, a virus
// scanner) delays the replace instead of failing it.
TEST(FileCommit, AFileOpenForAMomentIsReplacedOnceItIsClosed) {
    const HeldTarget files;
    ASSERT_NE(files.held, INVALID_HANDLE_VALUE);
    std::thread closer([held = files.held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        CloseHandle(held);
    });
    const bool replaced = files.Replace();
    closer.join();
    EXPECT_TRUE(replaced);
    EXPECT_EQ(ReadBytes(files.folder / "target"), "new");
}

TEST(FileCommit, AFileKeptOpenFailsTheReplaceAndStaysAsItWas) {
    const HeldTarget files;
    ASSERT_NE(files.held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(files.Replace());
    CloseHandle(files.held);
    EXPECT_EQ(ReadBytes(files.folder / "target"), "old");
    EXPECT_EQ(ReadBytes(files.folder / "new"), "new");
}

#endif

}  // namespace

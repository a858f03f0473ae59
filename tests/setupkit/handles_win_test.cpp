// The handle owners: each handle is released exactly once, whatever moves it took.

#include "handles_win.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

std::vector<int> released;

bool RecordRelease(int handle) {
    released.push_back(handle);
    return handle != 13;  // 13 plays a handle whose release the system refuses
}
using Counted = setupkit::UniqueHandle<int, &RecordRelease, 0>;

static_assert(!std::is_copy_constructible_v<Counted> && !std::is_copy_assignable_v<Counted>);
static_assert(std::is_nothrow_move_constructible_v<Counted> &&
              std::is_nothrow_move_assignable_v<Counted>);
static_assert(!std::is_copy_constructible_v<setupkit::ScopedHKey> &&
              !std::is_copy_constructible_v<setupkit::ScopedFile> &&
              !std::is_copy_constructible_v<setupkit::ComPtr<IUnknown>> &&
              !std::is_copy_constructible_v<setupkit::GdiObject<HFONT>> &&
              !std::is_copy_constructible_v<setupkit::ComSession> &&
              !std::is_copy_constructible_v<setupkit::WaitCursor>);

TEST(UniqueHandle, ReleasesEachHandleOnceThroughMoves) {
    released.clear();
    {
        Counted a(1);
        Counted b(std::move(a));  // a no longer owns 1
        EXPECT_FALSE(a);
        Counted c(2);
        c = std::move(b);  // 2 released now, 1 moves on
        EXPECT_EQ(released, std::vector<int>{2});
        c = std::move(c);  // moving onto itself keeps the handle
        EXPECT_EQ(c.Get(), 1);
        *c.Out() = 3;  // Out() releases what it held before the creating call writes
        EXPECT_EQ(released, (std::vector<int>{2, 1}));
        EXPECT_EQ(c.Release(), 3);  // handed over: not released by c
    }
    EXPECT_EQ(released, (std::vector<int>{2, 1}));
}

TEST(UniqueHandle, CloseReportsARefusedRelease) {
    released.clear();
    Counted refused(13);
    EXPECT_FALSE(refused.Close());
    EXPECT_TRUE(refused.Close());  // nothing left to release
    Counted empty;
    EXPECT_TRUE(empty.Close());
    EXPECT_EQ(released, std::vector<int>{13});
}

TEST(UniqueHandle, OwnsRealFilesAndKeys) {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "setupkit-handles-test.txt";
    setupkit::ScopedFile file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    setupkit::ScopedFile moved(std::move(file));
    EXPECT_TRUE(moved.Close());
    // Closed: the file opens again without sharing, and goes.
    EXPECT_TRUE(DeleteFileA(path.c_str()));
    setupkit::ScopedFile missing(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_FALSE(missing);
    setupkit::ScopedHKey key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, key.Out()), ERROR_SUCCESS);
    EXPECT_TRUE(key.Close());
}

}  // namespace

/*
 * Checks reading a file whole, by path or from an open handle, and reading a part of it at an
 * offset. The fixture gives each test an empty folder, and Write puts files with known bytes
 * there. The limit is the largest size accepted: a longer file is refused, not cut short.
 */
#include "lumaro/wholefile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "lumaro/cfile.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;

class WholeFile : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::path(PICTAVIA_TEST_TMP) / "lumaro-wholefile";
        // The folder's name is fixed, so leftovers of an earlier run go first; mkfifo, for one,
        // fails on a name that exists.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    // Returns the full path, ready for the reading functions. Binary mode keeps the bytes on disk
    // equal to those given.
    std::string Write(const char* name, const std::string& bytes) const {
        const std::string path = (folder / name).string();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        return path;
    }
    fs::path folder;
};

TEST_F(WholeFile, ReadsUpToTheLimitAndRefusesMore) {
    const std::string path = Write("five", "abcde");
    const struct {
        uint64_t limit;
        bool read;
    } cases[] = {{5, true}, {1000, true}, {4, false}, {0, false}};
    for (const auto& c : cases) {
        // Starts with a stray byte, so a successful read must replace the contents rather than
        // append to them.
        std::vector<uint8_t> bytes = {9};
        EXPECT_EQ(lumaro::ReadWholeFile(path, c.limit, bytes), c.read) << c.limit;
        if (c.read) {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abcde") << c.limit;
        }
    }
}

TEST_F(WholeFile, AnEmptyFileIsReadAsNoBytes) {
    std::vector<uint8_t> bytes = {9};
    // Limit 0 still admits a file of 0 bytes, while the five-byte file above is refused with it.
    EXPECT_TRUE(lumaro::ReadWholeFile(Write("empty", ""), 0, bytes));
    EXPECT_TRUE(bytes.empty());
}

// A file already open and partly read is read again from its start.
TEST_F(WholeFile, AnOpenFileIsReadFromItsStart) {
    const lumaro::FilePtr file = lumaro::OpenFile(Write("open", "header+body").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char head[6];
    // Leaves the file position at 6, after "header"; a read going on from there would give only
    // "+body".
    ASSERT_EQ(std::fread(head, 1, sizeof head, file.get()), sizeof head);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(lumaro::ReadWholeFile(file.get(), 100, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "header+body");
}

TEST_F(WholeFile, APartIsReadWhereItLiesAndOnlyWhole) {
    const lumaro::FilePtr file = lumaro::OpenFile(Write("parts", "0123456789").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // The vector's size says how many bytes to read, so it must be set before the call.
    std::vector<uint8_t> part(3);
    EXPECT_TRUE(lumaro::ReadFileAt(file.get(), 6, part));
    EXPECT_EQ(std::string(part.begin(), part.end()), "678");
    EXPECT_TRUE(lumaro::ReadFileAt(file.get(), 0, part));
    EXPECT_EQ(std::string(part.begin(), part.end()), "012");
    // Bytes 8 to 10 are asked for, but the last is 9; two bytes out of three count as failure.
    EXPECT_FALSE(lumaro::ReadFileAt(file.get(), 8, part)) << "the file ends first";
}

TEST_F(WholeFile, WhatIsNoPlainFileIsRefused) {
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(lumaro::ReadWholeFile((folder / "missing").string(), 100, bytes));
    EXPECT_FALSE(lumaro::ReadWholeFile(folder.string(), 100, bytes));
#if !defined(_WIN32)
    // A pipe with no writer would block a reader for good.
    const std::string pipe = (folder / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(lumaro::ReadWholeFile(pipe, 100, bytes));
#endif
}

}  // namespace

#include "document/picturecheck.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "testfiles.h"

namespace {

namespace fs = std::filesystem;
using pictavia::PictureTrouble;

void PutLe(std::string& bytes, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        bytes += i < 4 ? char(value >> (8 * i) & 0xFF) : char(0);
    }
}

// A 1 x 1 uncompressed 24-bit BMP.
std::string TinyBmp() {
    std::string bytes = "BM";
    PutLe(bytes, 14 + 40 + 4, 4);
    PutLe(bytes, 0, 4);
    PutLe(bytes, 14 + 40, 4);
    for (const auto& [value, count] : std::vector<std::pair<uint32_t, int>>{
             {40, 4}, {1, 4}, {1, 4}, {1, 2}, {24, 2}, {0, 4}, {4, 4}, {0, 16}}) {
        PutLe(bytes, value, count);
    }
    PutLe(bytes, 0x00FF00, 4);
    return bytes;
}

TEST(PictureCheck, NamesEachUnreadablePictureWithItsReason) {
    const fs::path folder = testfiles::ScratchFolder();
    testfiles::WriteBytes(folder / "good.bmp", TinyBmp());
    testfiles::WriteBytes(folder / "cut.bmp", TinyBmp().substr(0, 20));
    testfiles::WriteBytes(folder / "empty.jpg", "");
    testfiles::WriteBytes(folder / "notes.jpg", "these are words, no picture at all\n");
    fs::create_directories(folder / "folder.jpg");
    struct Row {
        std::string name;
        bool readable;
        PictureTrouble trouble;
    };
    const std::vector<Row> rows = {
        {"good.bmp", true, {}},
        {"gone.jpg", false, PictureTrouble::NotFound},
        {"cut.bmp", false, PictureTrouble::Damaged},
        {"empty.jpg", false, PictureTrouble::Damaged},
        {"notes.jpg", false, PictureTrouble::NotAPicture},
        {"folder.jpg", false, PictureTrouble::NotAPicture},
    };
    pictavia::TSlideshow doc;
    for (const Row& row : rows) {
        doc.AppendEntry((folder / row.name).string().c_str(), nullptr);
    }
    const auto found = pictavia::FindUnreadablePictures(doc);
    std::vector<pictavia::UnreadablePicture> expected;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].readable) {
            ASSERT_LT(expected.size(), found.size()) << rows[i].name;
            EXPECT_EQ(found[expected.size()].Index, int32_t(i)) << rows[i].name;
            EXPECT_EQ(found[expected.size()].FileName, (folder / rows[i].name).string());
            EXPECT_EQ(found[expected.size()].Trouble, rows[i].trouble) << rows[i].name;
            expected.push_back({});
        }
    }
    EXPECT_EQ(found.size(), expected.size());
}

TEST(PictureCheck, ReasonsReadAsTheUserIsShownThem) {
    const std::vector<std::pair<bildkit::PictureProblem, std::string>> rows = {
        {bildkit::PictureProblem::CannotOpen, "cannot be opened"},
        {bildkit::PictureProblem::Empty, "damaged"},
        {bildkit::PictureProblem::Damaged, "damaged"},
        {bildkit::PictureProblem::NotAPicture, "not a picture"},
        {bildkit::PictureProblem::ForeignFormat, "not a picture"},
    };
    for (const auto& [problem, text] : rows) {
        EXPECT_EQ(pictavia::TroubleText(pictavia::TroubleOf(problem, true)), text);
    }
    EXPECT_EQ(
        pictavia::TroubleText(pictavia::TroubleOf(bildkit::PictureProblem::CannotOpen, false)),
        "not found");
}

TEST(PictureCheck, NameListShowsTheFirstFewAndHowManyMore) {
    const std::vector<std::string> seven = {"a.jpg", "b.jpg", "c.jpg", "d.jpg",
                                            "e.jpg", "f.jpg", "g.jpg"};
    const std::vector<std::pair<size_t, std::string>> rows = {
        {0, ""},
        {1, "a.jpg"},
        {2, "a.jpg and b.jpg"},
        {3, "a.jpg, b.jpg and c.jpg"},
        {4, "a.jpg, b.jpg, c.jpg and 1 more"},
        {7, "a.jpg, b.jpg, c.jpg and 4 more"},
    };
    for (const auto& [count, text] : rows) {
        const std::vector<std::string> names(seven.begin(), seven.begin() + long(count));
        EXPECT_EQ(pictavia::NameListText(names), text) << count;
    }
    EXPECT_EQ(pictavia::NameListText(seven, 5), "a.jpg, b.jpg, c.jpg, d.jpg, e.jpg and 2 more");
}

TEST(PictureCheck, FileNamesAreTheLastPartOfEitherSeparator) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"C:\\pics\\a.jpg", "a.jpg"},
        {"/home/u/b.png", "b.png"},
        {"C:\\mixed/sub\\c.gif", "c.gif"},
        {"plain.bmp", "plain.bmp"}};
    for (const auto& [path, name] : rows) {
        EXPECT_EQ(pictavia::FileNameOf(path), name) << path;
    }
}

TEST(PictureCheck, OthersMovedTheSameWayAreFoundInTheNewFolder) {
    // The pictures that read at their new places.
    const std::set<std::string> there = {"E:\\Backup\\b.jpg", "E:\\Backup\\2019\\c.jpg",
                                         "E:\\Backup\\d.jpg", "E:\\Backup\\moved.jpg"};
    const auto reads = [&](const std::string& path) { return there.count(path) > 0; };
    const std::vector<std::string> missing = {
        "D:\\Photos\\b.jpg",         // same folder: same name in the new one
        "d:\\photos\\2019\\c.jpg",   // below it, its folder spelt otherwise: sub-path kept
        "D:\\Elsewhere\\d.jpg",      // another folder: by name in the new one
        "D:\\Photos\\lost.jpg",      // not in the new folder: stays
        "D:\\Photos\\2020\\d.jpg"};  // sub-path missing: by name instead
    const auto found =
        pictavia::RelocateLikeOne("D:\\Photos\\moved.jpg", "E:\\Backup\\moved.jpg", missing, reads);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"D:\\Photos\\b.jpg", "E:\\Backup\\b.jpg"},
        {"d:\\photos\\2019\\c.jpg", "E:\\Backup\\2019\\c.jpg"},
        {"D:\\Elsewhere\\d.jpg", "E:\\Backup\\d.jpg"},
        {"D:\\Photos\\2020\\d.jpg", "E:\\Backup\\d.jpg"}};
    ASSERT_EQ(found.size(), expected.size());
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].OldPath, expected[i].first);
        EXPECT_EQ(found[i].NewPath, expected[i].second);
    }
}

TEST(PictureCheck, RelocationReadsRealFiles) {
    const fs::path folder = testfiles::ScratchFolder();
    fs::create_directories(folder / "new" / "sub");
    testfiles::WriteBytes(folder / "new" / "one.bmp", TinyBmp());
    testfiles::WriteBytes(folder / "new" / "sub" / "two.bmp", TinyBmp());
    testfiles::WriteBytes(folder / "new" / "three.bmp", "not a picture at all");
    const std::string old = (folder / "old").string() + "/";
    const auto found =
        pictavia::RelocateLikeOne(old + "one.bmp", (folder / "new" / "one.bmp").string(),
                                  {old + "sub/two.bmp", old + "three.bmp", old + "four.bmp"});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].NewPath, (folder / "new" / "sub" / "two.bmp").string());
}

TEST(PictureCheck, PathsCompareAsWindowsComparesThem) {
    EXPECT_TRUE(pictavia::SamePathText("C:\\Pics\\A.JPG", "c:/pics/a.jpg"));
    EXPECT_TRUE(pictavia::SamePathText("C:\\Äpfel\\Ницца.jpg", "c:\\äPFEL\\ницца.JPG"));
    EXPECT_TRUE(pictavia::SamePathText("C:\\Łódź\\Ωμέγα.jpg", "C:\\łÓDŹ\\ωΜΈΓΑ.jpg"));
    EXPECT_FALSE(pictavia::SamePathText("C:\\Pics\\\xE4.jpg", "C:\\Pics\\\xC4.jpg"));
    EXPECT_FALSE(pictavia::SamePathText("C:\\Pics\\a.jpg", "C:\\Pics\\a.jpeg"));
    EXPECT_FALSE(pictavia::SamePathText("C:\\Pics\\a.jpg", "C:\\Pics\\b.jpg"));
}

}  // namespace

#pragma once
// Small shows for the editor's logic: pictures named a, b, c... (files need not
// exist), each with a thumbnail so that the sanitizers see who frees it, and
// the show as the project file holds it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/projectfile.h"
#include "document/slideshow.h"

namespace edcoretest {

inline void AddPictures(pictavia::TSlideshow& doc, const std::string& names) {
    for (const char name : names) {
        const std::string file = std::string("/pictures/") + name + ".jpg";
        pictavia::TPictureEntry* entry = doc.AppendEntry(file.c_str(), nullptr);
        newdib(&entry->Thumbnail, 4, 3, 24, nullptr, 0);
    }
}

// The pictures' names in slide order, as one string ("abcd").
inline std::string Order(pictavia::TSlideshow& doc) {
    std::string order;
    for (const pictavia::TPictureEntry& entry : doc.Pictures()) {
        order += std::filesystem::path(entry.FileName).stem().string();
    }
    return order;
}

class FailingSink : public pictavia::MessageSink {
  public:
    void ShowError(const std::string& message) override { ADD_FAILURE() << message; }
};

// The document as a save writes it.
inline std::string SavedBytes(pictavia::TSlideshow& doc) {
    const std::filesystem::path folder = std::filesystem::path(PICTAVIA_TEST_TMP) / "editorcore";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file =
        folder /
        (::testing::UnitTest::GetInstance()->current_test_info()->name() + std::string(".pdi"));
    FailingSink sink;
    EXPECT_TRUE(pictavia::WriteProjectFile(doc, file.string(), sink));
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace edcoretest

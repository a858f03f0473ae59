#pragma once
// A fresh, empty folder of a test's own below the build's test folder.

#include <filesystem>
#include <string>

inline std::filesystem::path ScratchFolder(const std::string& suite, const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(PICTAVIA_TEST_TMP) / suite / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

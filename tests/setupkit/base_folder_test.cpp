/*
 * Checks which base folder and mode are chosen from an in-memory registry, and how a folder gets
 * its closing backslash. Each table row says which of two keys exist and what they hold; the test
 * body builds a fresh registry from the row, resolves it once and compares both results. Two plain
 * tests cover what the table can't express: a value of the wrong type, which must raise an error,
 * and the backslash helper on its own.
 */
#include "base_folder.h"

#include <gtest/gtest.h>

#include "fake_registry.h"

namespace {

using setupkit::RegistryRoot;
using setupkit_test::FakeKey;
using setupkit_test::FakeRegistry;
using setupkit_test::kMachineKey;
using setupkit_test::kVolatileKey;

// A key's values count only when its flag is true. An existing key with an empty map is therefore
// a different case from a key that doesn't exist.
struct BaseCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* Name;
    bool MachineKey;
    FakeKey MachineValues;
    bool VolatileKey;
    FakeKey VolatileValues;
    const char* BaseFolder;
    bool PerUserMode;
};

class ResolveBaseFolderTest : public testing::TestWithParam<BaseCase> {};

TEST_P(ResolveBaseFolderTest, ChoosesFolderAndMode) {
    const BaseCase& c = GetParam();
    FakeRegistry registry;
    if (c.MachineKey)
        registry.AddKey(RegistryRoot::LocalMachine, kMachineKey, c.MachineValues);
    if (c.VolatileKey)
        registry.AddKey(RegistryRoot::CurrentUser, kVolatileKey, c.VolatileValues);
    const auto choice = setupkit::ResolveBaseFolder(registry);
    EXPECT_EQ(choice.BaseFolder, c.BaseFolder);
    EXPECT_EQ(choice.PerUserMode, c.PerUserMode);
}

// The machine key decides as soon as it opens. In "MachineWithoutValueIsEmpty" it has no
// ProgramFilesDir, and the result is an empty folder although APPDATA is available under the user
// key. Per-user mode is expected only where the machine key is absent and the user key exists;
// with neither, the fixed default folder comes back with the mode false.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveBaseFolderTest,
    testing::Values(BaseCase{"MachineGetsBackslash",
                             true,
                             {{"ProgramFilesDir", {"C:\\Program Files"}}},
                             true,
                             {{"APPDATA", {"C:\\AppData"}}},
                             "C:\\Program Files\\",
                             false},
                    BaseCase{"MachineKeepsBackslash",
                             true,
                             {{"ProgramFilesDir", {"D:\\Apps\\"}}},
                             false,
                             {},
                             "D:\\Apps\\",
                             false},
                    BaseCase{"MachineKeepsReferencesUnexpanded",
                             true,
                             {{"ProgramFilesDir", {"%SystemDrive%\\Progs"}}},
                             false,
                             {},
                             "%SystemDrive%\\Progs\\",
                             false},
                    BaseCase{"MachineWithoutValueIsEmpty",
                             true,
                             {},
                             true,
                             {{"APPDATA", {"C:\\AppData"}}},
                             "",
                             false},
                    BaseCase{"UserWhenMachineDoesNotOpen",
                             false,
                             {},
                             true,
                             {{"APPDATA", {"C:\\Users\\ann\\AppData\\Roaming"}}},
                             "C:\\Users\\ann\\AppData\\Roaming\\",
                             true},
                    BaseCase{"UserWithoutValueIsEmpty", false, {}, true, {}, "", true},
                    BaseCase{
                        "NeitherKeyGivesDefault", false, {}, false, {}, "c:\\programs\\", false}),
    [](const testing::TestParamInfo<BaseCase>& info) { return std::string(info.param.Name); });

TEST(ResolveBaseFolder, NonStringValueRaisesRegistryError) {
    FakeRegistry registry;
    // The false marks the value as not a string, which makes the fake key throw when it is read;
    // the empty text plays no part.
    registry.AddKey(RegistryRoot::LocalMachine, kMachineKey, {{"ProgramFilesDir", {"", false}}});
    try {
        setupkit::ResolveBaseFolder(registry);
        FAIL() << "expected a registry error";
    } catch (const setupkit::SetupError& error) {
        EXPECT_STREQ(error.what(), "Invalid data type for 'ProgramFilesDir'");
    }
}

TEST(WithTrailingBackslash, AddsOnlyWhereMissing) {
    // Empty stays empty instead of becoming a lone backslash, which matches the table's rows where
    // a key lacks its value.
    EXPECT_EQ(setupkit::WithTrailingBackslash(""), "");
    EXPECT_EQ(setupkit::WithTrailingBackslash("C:"), "C:\\");
    EXPECT_EQ(setupkit::WithTrailingBackslash("D:\\"), "D:\\");
    EXPECT_EQ(setupkit::WithTrailingBackslash("a\\b"), "a\\b\\");
}

}  // namespace

/*
 * Pins down the text format of the install record and the reader's refusals, along with the
 * content hash and the installed size that go with it. A record built in memory is formatted,
 * compared with literal lines, then parsed back and compared as a whole. Broken texts go the other
 * way, straight into the parser, and must come back empty with a message naming the line at fault.
 * The hash and size checks work on values alone, while the corpus replay at the end reads its
 * input from disk.
 */
#include "install_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using setupkit::InstallRecord;
using setupkit::RecordedFile;

// Sample with every field filled, so that the formatter has to write each kind of line. Tests that
// need something special change their own copy.
InstallRecord Usual() {
    InstallRecord record;
    record.ProductName = "Pictavia 1.0";
    record.Folder = "C:\\Program Files\\Pictavia\\";
    record.UninstallKey = "Pictavia";
    record.MenuFolder = "C:\\Users\\ann\\Start Menu\\Programs\\Pictavia\\";
    record.Folders = {"Demo", "Demo\\More"};
    // The values are name, size and hash, while the written line puts size and hash before the
    // name. The empty file carries the hash of no bytes, the same value that a fresh ContentHash
    // gives.
    record.Files = {{"pictavia.exe", 123456, 0x0123456789ABCDEFull},
                    {"Demo\\sunset.jpg", 0, 0xCBF29CE484222325ull}};
    // The small hash 42 makes zero padding visible: it has to be written as 000000000000002A,
    // sixteen digits, because the reader refuses shorter ones.
    record.Links = {{"Pictavia.lnk", 1500, 42}};
    record.FileTypes = {{true, ".pdi", "Pictavia.Project"}, {false, ".pd2", "Pictavia.Show.2"}};
    return record;
}

const std::string kHead =
    "Lumaro Setupkit 2.0 - Uninstall.dat\r\nProduct\tP\r\nFolder\tC:\\P\\\r\n";

// Compares the whole text, so the order of the lines, the tabs, the CR LF ends and the upper-case
// hash digits are all fixed. Uninstall.dat files already on disk depend on this form.
TEST(InstallRecord, WritesTheDocumentedLines) {
    EXPECT_EQ(setupkit::FormatInstallRecord(Usual()),
              "Lumaro Setupkit 2.0 - Uninstall.dat\r\n"
              "Product\tPictavia 1.0\r\n"
              "Folder\tC:\\Program Files\\Pictavia\\\r\n"
              "Key\tPictavia\r\n"
              "Menu\tC:\\Users\\ann\\Start Menu\\Programs\\Pictavia\\\r\n"
              "Dir\tDemo\r\n"
              "Dir\tDemo\\More\r\n"
              "File\t123456\t0123456789ABCDEF\tpictavia.exe\r\n"
              "File\t0\tCBF29CE484222325\tDemo\\sunset.jpg\r\n"
              "Link\t1500\t000000000000002A\tPictavia.lnk\r\n"
              "Type\tHKLM\t.pdi\tPictavia.Project\r\n"
              "Type\tHKCU\t.pd2\tPictavia.Show.2\r\n");
}

TEST(InstallRecord, ReadsBackWhatItWrote) {
    // The second record has nothing but a name and a folder, which shows that the other lines may
    // be missing. Its folder is a network path, so "absolute" covers more than a drive letter.
    for (InstallRecord record :
         {Usual(), InstallRecord{"P", "\\\\server\\share\\P\\", {}, {}, {}, {}, {}, {}}}) {
        std::string problem;
        const auto read =
            setupkit::ParseInstallRecord(setupkit::FormatInstallRecord(record), &problem);
        // Has to stop the test on failure, since the next line dereferences the result.
        ASSERT_TRUE(read) << problem;
        EXPECT_EQ(*read, record);
    }
}

// A tab separates fields and a line feed belongs to the line end, so either one kept in the name
// would break the line apart. The name comes back altered but the record stays readable.
TEST(InstallRecord, ControlCharactersInTheProductNameBecomeSpaces) {
    InstallRecord record = Usual();
    record.ProductName = "Pic\ttavia\n1";
    const auto read = setupkit::ParseInstallRecord(setupkit::FormatInstallRecord(record), nullptr);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ProductName, "Pic tavia 1");
}

// Content may arrive in blocks of whatever length: "foo" followed by "bar" must give the value of
// "foobar". With nothing added, the value is the FNV-1a 64 starting value.
TEST(ContentHash, IsFnv1a64InPieces) {
    setupkit::ContentHash whole;
    whole.Add("foobar");
    setupkit::ContentHash pieces;
    pieces.Add("foo");
    pieces.Add("bar");
    EXPECT_EQ(whole.Value(), 0x85944171F73967E8ull);  // the published FNV-1a 64 test vector
    EXPECT_EQ(pieces.Value(), whole.Value());
    EXPECT_EQ(setupkit::ContentHash().Value(), 0xCBF29CE484222325ull);
}

// One text to refuse. Name becomes the suffix of the test's name, so it must be unique and made of
// letters and digits; Problem is the complete message, line number included.
struct RefusedCase {
    const char* Name;
    std::string Data;
    std::string Problem;
};

class RefusedRecordTable : public testing::TestWithParam<RefusedCase> {};

// A record is trusted only as far as it keeps every path where it belongs.
TEST_P(RefusedRecordTable, IsRefusedWithItsLine) {
    // Starts out empty, so the comparison also fails if the parser refuses without giving a
    // reason.
    std::string problem;
    EXPECT_FALSE(setupkit::ParseInstallRecord(GetParam().Data, &problem));
    EXPECT_EQ(problem, GetParam().Problem);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRecordTable,
    testing::Values(
        RefusedCase{"Empty", "", "line 1: the record ends before the installation folder"},
        RefusedCase{"OtherFile", "Lumaro Setupkit 2.0 - Install.log\r\n",
                    "line 1: not an install record"},
        RefusedCase{"LfOnly", "Lumaro Setupkit 2.0 - Uninstall.dat\n",
                    "line 1: the line does not end with CR LF"},
        RefusedCase{"NoFolder", "Lumaro Setupkit 2.0 - Uninstall.dat\r\nProduct\tP\r\n",
                    "line 3: the record ends before the installation folder"},
        RefusedCase{"RelativeFolder",
                    "Lumaro Setupkit 2.0 - Uninstall.dat\r\nProduct\tP\r\nFolder\tP\\\r\n",
                    "line 3: the installation folder must come here, absolute and ending with a "
                    "backslash"},
        RefusedCase{"FolderClimbs",
                    "Lumaro Setupkit 2.0 - Uninstall.dat\r\nProduct\tP\r\nFolder\tC:\\P\\..\\\r\n",
                    "line 3: the installation folder must come here, absolute and ending with a "
                    "backslash"},
        RefusedCase{"FileClimbsOut", kHead + "File\t1\t0000000000000000\t..\\win.ini\r\n",
                    "line 4: size, hash and a name inside its folder expected"},
        RefusedCase{"FileWithDrive", kHead + "File\t1\t0000000000000000\tC:\\win.ini\r\n",
                    "line 4: size, hash and a name inside its folder expected"},
        RefusedCase{"ShortHash", kHead + "File\t1\t00\ta.txt\r\n",
                    "line 4: size, hash and a name inside its folder expected"},
        RefusedCase{"LowerCaseHash", kHead + "File\t1\t000000000000000a\ta.txt\r\n",
                    "line 4: size, hash and a name inside its folder expected"},
        RefusedCase{"HugeSize", kHead + "File\t99999999999999999999\t0000000000000000\ta\r\n",
                    "line 4: size, hash and a name inside its folder expected"},
        RefusedCase{"LinkNotALink", kHead + "Link\t1\t0000000000000000\twin.ini\r\n",
                    "line 4: a link must end in .lnk"},
        RefusedCase{"DirClimbsOut", kHead + "Dir\t..\r\n",
                    "line 4: a folder that leaves the installation folder"},
        RefusedCase{"KeyClimbsOut", kHead + "Key\t..\\..\\Run\r\n",
                    "line 4: a second key or a key name that leaves the list of installed "
                    "programs"},
        RefusedCase{"SecondKey", kHead + "Key\tA\r\nKey\tB\r\n",
                    "line 5: a second key or a key name that leaves the list of installed "
                    "programs"},
        RefusedCase{"RelativeMenu", kHead + "Menu\tPrograms\\P\\\r\n",
                    "line 4: a second menu folder or one that is not absolute"},
        // A file type names a key of its own below Software\Classes, nothing else.
        RefusedCase{"TypeOtherRoot", kHead + "Type\tHKCR\t.pdi\tPictavia.Project\r\n",
                    "line 4: HKLM or HKCU, an extension and a ProgID expected"},
        RefusedCase{"TypeNoDot", kHead + "Type\tHKLM\tpdi\tPictavia.Project\r\n",
                    "line 4: HKLM or HKCU, an extension and a ProgID expected"},
        RefusedCase{"TypeKeyClimbs", kHead + "Type\tHKLM\t.pdi\t..\\Software\r\n",
                    "line 4: HKLM or HKCU, an extension and a ProgID expected"},
        RefusedCase{"TypeSubKey", kHead + "Type\tHKCU\t.pdi\tA\\shell\r\n",
                    "line 4: HKLM or HKCU, an extension and a ProgID expected"},
        RefusedCase{"TypeTwoFields", kHead + "Type\tHKCU\t.pdi\r\n",
                    "line 4: HKLM or HKCU, an extension and a ProgID expected"},
        RefusedCase{"UnknownItem", kHead + "Run\tcmd.exe\r\n", "line 4: unknown item \"Run\""},
        RefusedCase{"NoSeparator", kHead + "File\r\n", "line 4: no field separator"},
        RefusedCase{"ProductLater",
                    "Lumaro Setupkit 2.0 - Uninstall.dat\r\nFolder\tC:\\P\\\r\nProduct\tP\r\n",
                    "line 2: the product name must come here"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.Name); });

TEST(InstallRecord, InstalledSizeIsTheFilesInKibRoundedUp) {
    InstallRecord record = Usual();
    record.Links = {{"Huge.lnk", uint64_t{1} << 40, 0}};  // links are not in the folder
    record.Files = {};
    EXPECT_EQ(setupkit::InstalledSizeKiB(record), 0u);
    // Exactly 1024 bytes make 1 KiB; the empty file adds nothing.
    record.Files = {{"a", 1024, 0}, {"b", 0, 0}};
    EXPECT_EQ(setupkit::InstalledSizeKiB(record), 1u);
    // One byte more, 1025 in total, already counts as 2 KiB.
    record.Files.push_back({"c", 1, 0});
    EXPECT_EQ(setupkit::InstalledSizeKiB(record), 2u);
    record.Files = {{"a", 1, 0}, {"b", 1, 0}};  // the sum is rounded, not each file
    EXPECT_EQ(setupkit::InstalledSizeKiB(record), 1u);
    // 1025 + 1023 is exactly 2048 bytes, so 2 KiB. Rounding file by file would give 2 + 1 = 3.
    record.Files = {{"a", 1025, 0}, {"b", 1023, 0}};
    EXPECT_EQ(setupkit::InstalledSizeKiB(record), 2u);
    // Beyond what a DWORD holds: the largest value, never a wrapped small one.
    record.Files = {{"a", uint64_t{4} << 40, 0}, {"b", UINT64_MAX, 0}};
    // The first file alone is 2^42 bytes, or 2^32 KiB, one more than 32 bits hold. Adding the
    // second also overflows a 64-bit sum, so both the addition and the narrowing have to stop at
    // the limit.
    EXPECT_EQ(setupkit::InstalledSizeKiB(record), 0xFFFFFFFFu);
}

TEST(InstallRecord, ItemCountIsLimited) {
    std::string data = kHead;
    // Runs one time more than the limit. Item i stands on line i + 4 after the three lines of
    // kHead, so the first item too many, i = kMaxRecordedItems, is on line kMaxRecordedItems + 4.
    for (std::size_t i = 0; i <= setupkit::kMaxRecordedItems; ++i) {
        data += "Dir\td" + std::to_string(i) + "\r\n";
    }
    std::string problem;
    EXPECT_FALSE(setupkit::ParseInstallRecord(data, &problem));
    EXPECT_EQ(problem,
              "line " + std::to_string(setupkit::kMaxRecordedItems + 4) + ": more than 4096 items");
}

}  // namespace

namespace {

// The fuzzer's seeds and finds, replayed in the ordinary run: each is read or refused
// cleanly, and what is read survives a write-and-reread.
TEST(InstallRecordCorpus, ReplaysThroughTheReader) {
    const std::filesystem::path folder =
        std::filesystem::path(PICTAVIA_SOURCE_DIR) / "fuzz" / "corpus" / "setupkit_record";
    int accepted = 0;
    int files = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        // Binary mode matters: text mode on Windows would turn CR LF into LF, and the reader
        // refuses lines that end that way.
        std::ifstream in(item.path(), std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        ++files;
        const auto record = setupkit::ParseInstallRecord(data, nullptr);
        if (!record) {
            continue;
        }
        ++accepted;
        // Both sides are optionals, so a second reading that is refused counts as a difference
        // too.
        EXPECT_EQ(setupkit::ParseInstallRecord(setupkit::FormatInstallRecord(*record), nullptr),
                  record)
            << item.path();
    }
    // Catches a folder that is empty or only partly there, where the loop alone would pass. The
    // count of accepted records below is exact, so adding a readable seed means raising it.
    EXPECT_GE(files, 3);
    // machine-wide.dat, per-user.dat and file-types.dat; climbs-out.dat is refused
    EXPECT_EQ(accepted, 3);
}

}  // namespace

#include "lumaro/devicename.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Windows gives these names to devices in every folder, with any extension;
// a file of a name merely like one is an ordinary file.
TEST(ReservedDeviceName, NamesThatLeadToADevice) {
    const struct {
        const char* path;
        bool device;
    } cases[] = {
        {"NUL", true},
        {"nul.pdf", true},
        {"NUL.pdf.writing49962", true},
        {"C:\\shows\\com1.pdi", true},
        {"AUX", true},
        {"aux .txt", true},
        {"Lpt9.jpg", true},
        {"COM\xC2\xB9.pdi", true},
        {"conout$", true},
        {"C:nul", true},
        {"\\\\.\\pipe\\show", true},
        {"\\\\?\\GLOBALROOT\\Device\\Null", true},
        {"\\\\?\\C:\\shows\\a.pdi", false},
        {"\\\\?\\UNC\\server\\share\\a.pdi", false},
        {"null.pdf", false},
        {"com10.pdi", false},
        {"com.pdi", false},
        {"console.txt", false},
        {"C:\\nul\\a.pdi", false},
        {"/home/me/aux-notes.txt", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lumaro::IsReservedDeviceName(c.path), c.device) << c.path;
    }
}

}  // namespace

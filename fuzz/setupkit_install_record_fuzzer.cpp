// Feeds arbitrary bytes to the install record reader that the uninstaller trusts with
// deletions: whatever it accepts keeps every path inside its folder and survives a
// write-and-reread unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "install_record.h"
#include "safe_path.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void CheckInside(const setupkit::RecordedFile& file) {
    Check(!file.Name.empty() && setupkit::StaysInsideFolder(file.Name));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto record = setupkit::ParseInstallRecord(bytes, nullptr);
    if (!record) {
        return 0;
    }
    Check(setupkit::IsAbsoluteFolder(record->Folder));
    Check(record->MenuFolder.empty() || setupkit::IsAbsoluteFolder(record->MenuFolder));
    Check(record->UninstallKey.empty() || setupkit::StaysInsideFolder(record->UninstallKey));
    for (const auto& folder : record->Folders) {
        Check(!folder.empty() && setupkit::StaysInsideFolder(folder));
    }
    for (const auto& file : record->Files) {
        CheckInside(file);
    }
    for (const auto& link : record->Links) {
        CheckInside(link);
    }
    const auto again =
        setupkit::ParseInstallRecord(setupkit::FormatInstallRecord(*record), nullptr);
    Check(again && *again == *record);
    return 0;
}

// Feeds arbitrary bytes to the Install.log reader; every shape of file must be read
// or refused cleanly, and what is read keeps its limits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "install_log.h"
#include "safe_path.h"

namespace {

// Parses each input against a registry with fixed answers, so a run depends on the bytes and not
// on the machine's own registry. An input the parser refuses ends the run normally; an accepted
// one has its entry count, text lengths and file names checked, and a failed check aborts so that
// the fuzzer reports the input.
class FixedRegistry : public setupkit::Registry {
  public:
    std::unique_ptr<setupkit::RegistryKey> OpenKey(setupkit::RegistryRoot root,
                                                   const std::string&) const override {
        // Any other root yields null, as for a key that cannot be opened.
        if (root != setupkit::RegistryRoot::LocalMachine)
            return nullptr;
        return std::make_unique<Key>();
    }

  private:
    class Key : public setupkit::RegistryKey {
      public:
        std::string ReadString(const std::string&) const override { return "C:\\Program Files"; }
    };
};

void Check(bool condition) {
    // Unlike assert, this still fires when NDEBUG is defined.
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const FixedRegistry registry;
    const auto description = setupkit::ParseInstallDescription(bytes, registry);
    if (description) {
        Check(description->Entries.size() <= setupkit::kMaxEntries);
        Check(description->ProductName.size() <= setupkit::kMaxProductName);
        Check(description->DefaultDestination.size() <= setupkit::kMaxFolderText);
        for (const auto& entry : description->Entries) {
            Check(entry.FileName.size() <= setupkit::kMaxEntryText);
            Check(entry.Marker.size() <= setupkit::kMaxEntryText);
            Check(setupkit::StaysInsideFolder(entry.FileName));
            // Checked apart from FileName, since this name is worked out from the entry as a
            // whole.
            Check(setupkit::StaysInsideFolder(setupkit::ShortcutNameFor(entry, true)));
        }
    }
    return 0;
}

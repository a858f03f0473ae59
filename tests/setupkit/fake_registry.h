/*
 * Stands in for the system registry in tests: a test first adds keys with their values, then hands
 * the object to the code that reads through the registry interface. Opening looks up the root and
 * path together and returns a key object that answers reads from its own values, while the
 * registry counts the attempts.
 */
#pragma once
// A registry in memory for the description reader and the base-folder choice.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "registry.h"

namespace setupkit_test {

struct FakeValue {
    std::string Text;
    bool IsString = true;  // false: a value of another type, such as REG_DWORD
};

using FakeKey = std::map<std::string, FakeValue>;

class FakeRegistry : public setupkit::Registry {
  public:
    // Adding the same root and path again replaces the earlier values, it doesn't merge them.
    // Without values the key still opens.
    void AddKey(setupkit::RegistryRoot root, const std::string& path, FakeKey values = {}) {
        keys_[{root, path}] = std::move(values);
    }

    std::unique_ptr<setupkit::RegistryKey> OpenKey(setupkit::RegistryRoot root,
                                                   const std::string& path) const override {
        // Counted before the lookup, so failed attempts are included.
        ++openCount_;
        auto found = keys_.find({root, path});
        if (found == keys_.end()) {
            return nullptr;
        }
        // The key gets a copy of the values, so it stays usable after the registry changes or is
        // gone.
        return std::make_unique<Key>(found->second);
    }

    int OpenCount() const { return openCount_; }

  private:
    class Key : public setupkit::RegistryKey {
      public:
        explicit Key(FakeKey values) : values_(std::move(values)) {}
        std::string ReadString(const std::string& name) const override {
            // A missing value reads as empty text; only one that exists with another type throws.
            auto found = values_.find(name);
            if (found == values_.end()) {
                return {};
            }
            if (!found->second.IsString) {
                throw setupkit::SetupError(setupkit::InvalidDataTypeMessage(name));
            }
            return found->second.Text;
        }

      private:
        FakeKey values_;
    };

    // Paths are matched exactly, including case, unlike in the Windows registry.
    std::map<std::pair<setupkit::RegistryRoot, std::string>, FakeKey> keys_;
    mutable int openCount_ = 0;
};

inline const char* const kMachineKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
inline const char* const kVolatileKey = "Volatile Environment";

// The usual administrator's machine: C:\Program Files.
inline FakeRegistry AdministratorRegistry() {
    FakeRegistry registry;
    registry.AddKey(setupkit::RegistryRoot::LocalMachine, kMachineKey,
                    {{"ProgramFilesDir", {"C:\\Program Files"}}});
    return registry;
}

}  // namespace setupkit_test

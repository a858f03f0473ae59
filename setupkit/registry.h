#pragma once
// The registry reads of the setup program, behind a seam so that the description
// reader and the base-folder choice build and run without a window system.
// registry_win.cpp holds the real implementation; tests bring their own.

#include <memory>
#include <stdexcept>
#include <string>

namespace setupkit {

// An error the setup program does not handle itself: it ends the run through the
// top-level "Application Error" report.
class SetupError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class RegistryRoot { LocalMachine, CurrentUser };

class RegistryKey {
  public:
    virtual ~RegistryKey() = default;
    // The text of a REG_SZ or REG_EXPAND_SZ value as stored (nothing expanded), "" when the
    // value does not exist; a value of another type throws SetupError
    // "Invalid data type for '<name>'".
    virtual std::string ReadString(const std::string& name) const = 0;
};

class Registry {
  public:
    virtual ~Registry() = default;
    // Opens an existing key with all access rights, never creating it; null when it
    // does not open (for the machine-wide key: a user without administrative rights).
    virtual std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root,
                                                 const std::string& path) const = 0;
};

// The message of the registry error for a value of a non-string type.
std::string InvalidDataTypeMessage(const std::string& valueName);

}  // namespace setupkit

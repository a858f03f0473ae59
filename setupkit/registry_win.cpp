/*
 * Implements the registry seam on the Win32 API. OpenKey moves the opened handle into a key
 * object, whose reads all go through ReadStringValue. A key that does not open is reported as null
 * and a missing value as an empty string, while other read failures throw SetupError.
 */
#include "registry_win.h"

#include <vector>

namespace setupkit {
namespace {

class WinRegistryKey : public RegistryKey {
  public:
    explicit WinRegistryKey(ScopedHKey key) : key_(std::move(key)) {}
    std::string ReadString(const std::string& name) const override {
        return ReadStringValue(key_.Get(), name);
    }

  private:
    ScopedHKey key_;
};

HKEY RootKey(RegistryRoot root) {
    return root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// Registry strings may lack their terminating zero; the text ends at the first one.
std::string TextOf(const std::vector<char>& bytes) {
    std::string text(bytes.begin(), bytes.end());
    // Without a zero, find gives npos and substr keeps everything; the bytes a, b, 0, c give "ab".
    return text.substr(0, text.find('\0'));
}

}  // namespace

std::unique_ptr<RegistryKey> WinRegistry::OpenKey(RegistryRoot root,
                                                  const std::string& path) const {
    ScopedHKey key;
    if (RegOpenKeyExA(RootKey(root), path.c_str(), 0, KEY_ALL_ACCESS, key.Out()) != ERROR_SUCCESS) {
        return nullptr;
    }
    return std::make_unique<WinRegistryKey>(std::move(key));
}

std::string ReadStringValue(HKEY key, const std::string& name) {
    DWORD type = 0;
    DWORD size = 0;
    // Passing no buffer only asks for type and size, so a value of the wrong type is refused
    // before its data is read.
    LSTATUS status = RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND) {
        return {};
    }
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        throw SetupError(InvalidDataTypeMessage(name));
    }
    std::vector<char> bytes(size);
    // The value may grow between the two calls; then the size is asked again.
    while ((status = RegQueryValueExA(key, name.c_str(), nullptr, &type,
                                      reinterpret_cast<BYTE*>(bytes.data()), &size)) ==
           ERROR_MORE_DATA) {
        bytes.resize(size);
    }
    if (status != ERROR_SUCCESS) {
        throw SetupError(InvalidDataTypeMessage(name));
    }
    // size now holds the bytes really delivered, which can be fewer than the buffer has if the
    // value shrank between the calls.
    bytes.resize(size);
    return TextOf(bytes);
}

}  // namespace setupkit

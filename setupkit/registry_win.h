#pragma once
// The real registry behind the Registry seam, and an owning HKEY.

#include <windows.h>

#include <string>

#include "registry.h"

namespace setupkit {

class ScopedHKey {
  public:
    ScopedHKey() = default;
    explicit ScopedHKey(HKEY key) : key_(key) {}
    ScopedHKey(const ScopedHKey&) = delete;
    ScopedHKey& operator=(const ScopedHKey&) = delete;
    ~ScopedHKey() {
        if (key_)
            RegCloseKey(key_);
    }
    HKEY get() const { return key_; }
    HKEY* out() { return &key_; }

  private:
    HKEY key_ = nullptr;
};

class WinRegistry : public Registry {
  public:
    std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, const std::string& path) const override;
};

// The string value of an open key, as RegistryKey::ReadString describes it.
std::string ReadStringValue(HKEY key, const std::string& name);

}  // namespace setupkit

#pragma once
// The real registry behind the Registry seam.

#include <windows.h>

#include <string>

#include "handles_win.h"
#include "registry.h"

namespace setupkit {

class WinRegistry : public Registry {
  public:
    std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, const std::string& path) const override;
};

// The string value of an open key, as RegistryKey::ReadString describes it.
std::string ReadStringValue(HKEY key, const std::string& name);

}  // namespace setupkit

#pragma once
// The base folder under which the product goes by default, and with it the choice
// between the machine-wide and the per-user way of registering the uninstaller.

#include <string>

#include "registry.h"

namespace setupkit {

struct BaseFolderChoice {
    std::string BaseFolder;  // empty, or ending with a backslash
    bool PerUserMode = false;
};

BaseFolderChoice ResolveBaseFolder(const Registry& registry);

// Appends a backslash to a non-empty text that does not end with one.
std::string WithTrailingBackslash(std::string folder);

}  // namespace setupkit

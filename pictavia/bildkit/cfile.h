#pragma once
// A C stdio file closed when it goes out of scope.

#include <cstdio>
#include <memory>

namespace bildkit {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

}  // namespace bildkit

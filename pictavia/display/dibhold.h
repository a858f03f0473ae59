#pragma once
// Owns a temporary picture for the length of a scope.

#include "bildkit/bildkit.h"

namespace pictavia {

class DibHolder {
  public:
    DibHolder() = default;
    ~DibHolder() { deldib(Dib); }  // an all-zero record is left alone
    DibHolder(const DibHolder&) = delete;
    DibHolder& operator=(const DibHolder&) = delete;

    TDib* Out() { return &Dib; }
    bool Made() const { return Dib.Bits != nullptr; }

    TDib Dib{};
};

}  // namespace pictavia

#pragma once
// Readers of a picture record's header, as the drawing code and its callers
// use them. Free of Windows headers.

#include <cstdint>

#include "bildkit/bildkit.h"
#include "bildkit/dibaccess.h"
#include "document/resample.h"  // ColorTableCount

namespace pictavia {

using bildkit::DibBitCount;
using bildkit::DibColorCount;
using bildkit::DibHeight;
using bildkit::DibWidth;

}  // namespace pictavia

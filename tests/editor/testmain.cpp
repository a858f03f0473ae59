// The test program's start: the windows go to a desktop of their own (see
// UseOwnDesktopUnderWine).

#include <gtest/gtest.h>

#include "harness.h"

int main(int argc, char** argv) {
    edtest::UseOwnDesktopUnderWine();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#pragma once
// The clock and the statistics of the editor's benchmarks.

#include <windows.h>

#include <algorithm>
#include <vector>

namespace edbench {

// Milliseconds from the performance counter.
inline double Now() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return double(counter.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// The value below which the share p of the values lie (0 for none).
inline double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

}  // namespace edbench

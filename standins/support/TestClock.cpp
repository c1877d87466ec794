/*
 * Times calls with the performance counter. Its frequency is read once, on first use, and cached.
 */
#include "support/TestClock.h"

#include <windows.h>
#include <algorithm>
#include <vector>

double NowMs() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
}

// The untimed first call absorbs one-time costs. The result is the upper median of the timings,
// index 2 for both 5 and 4 reps. reps must be at least 1.
double MedianMs(int reps, const std::function<void()>& call) {
    call();
    std::vector<double> times;
    for (int i = 0; i < reps; ++i) {
        double start = NowMs();
        call();
        times.push_back(NowMs() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

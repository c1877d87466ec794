#pragma once
// A fine clock for benchmarks: milliseconds from the performance counter, and the median of
// repeated calls.
#include <functional>

double NowMs();
// Calls once to warm up, then reps times; the median duration in milliseconds.
double MedianMs(int reps, const std::function<void()>& call);

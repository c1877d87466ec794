#pragma once
// A fine clock for benchmarks: milliseconds from the performance counter.
double NowMs();

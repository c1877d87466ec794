#pragma once
// The CPU time Linux counts for a process that Wine runs. Wine answers GetProcessTimes for another
// process with figures that do not grow (a child busy for a second shows 40 ms), so a benchmark
// reads the kernel's own count through Wine's view of the root file system (Z:\proc).
#include <string>

// User and system time in milliseconds of the one process whose command line contains both
// texts; -1 when no process, or more than one, matches.
long long UnixCpuMs(const std::wstring& program, const std::wstring& argument);

/*
 * Sums a process's user and system time by reading Linux's own counts through Wine's view of
 * /proc. ProcessFolders lists the numeric folders of Z:\proc, and UnixCpuMs reads each one's
 * cmdline and stat with ReadBytes. The command line is widened one byte to one unit before both
 * texts are searched for. CpuTicks sums two fields of the stat line, which kMsPerTick turns into
 * milliseconds.
 */
#include "support/TestUnixCpu.h"

#include "support/TestFiles.h"

#include <windows.h>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

// /proc/<pid>/stat counts in USER_HZ, 100 per second on Linux.
const long long kMsPerTick = 10;

// An empty name is rejected, and so is any name with a non-digit. Only process-id folders pass, so
// entries such as "self" are skipped.
bool IsNumber(const wchar_t* psz) {
    if (*psz == L'\0')
        return false;
    for (; *psz != L'\0'; ++psz) {
        if (*psz < L'0' || *psz > L'9')
            return false;
    }
    return true;
}

std::vector<std::wstring> ProcessFolders() {
    std::vector<std::wstring> folders;
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(L"Z:\\proc\\*", &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return folders;
    do {
        if (IsNumber(fd.cFileName))
            folders.push_back(std::wstring(L"Z:\\proc\\") + fd.cFileName + L"\\");
    } while (FindNextFileW(hFind, &fd));
    FindClose(hFind);
    return folders;
}

std::wstring Widen(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// utime + stime: the 14th and 15th fields, counted after the name in parentheses.
long long CpuTicks(const std::string& stat) {
    // The last ')' is used because the process name inside the parentheses may itself hold ')' or
    // blanks.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    long long ticks = 0;
    // The first field after ')' is field 3, so i counts from there and stops after 15. For
    // example, utime 250 and stime 30 give 280 ticks, which is 2800 ms.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14)
            ticks += std::atoll(field.c_str());
    }
    return ticks;
}

} // namespace

long long UnixCpuMs(const std::wstring& program, const std::wstring& argument) {
    long long found = -1;
    int matches = 0;
    for (const std::wstring& folder : ProcessFolders()) {
        std::string cmdline, stat;
        if (!ReadBytes(folder + L"cmdline", cmdline))
            continue;
        const std::wstring text = Widen(cmdline);
        if (text.find(program) == std::wstring::npos || text.find(argument) == std::wstring::npos)
            continue;
        if (!ReadBytes(folder + L"stat", stat))
            continue;
        found = CpuTicks(stat) * kMsPerTick;
        ++matches;
    }
    // Exactly one match is required; two processes with the same texts give -1 rather than either
    // count.
    return matches == 1 ? found : -1;
}

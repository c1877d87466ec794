// Stand-in for the printer's utility library. Each exported function appends a line
//   "call=<export>\ttid=<thread id>\t1=<arg>\t2=<arg>\t3=<arg>\t4=<arg>"
// (UTF-8, a null argument written as "(null)") to the file named by UTYDLL_CALL_LOG, then, when
// UTYDLL_HOLD_EVENT names an event, waits until the test sets it (at most a minute), and appends
// "done=<export>\ttid=<thread id>" before it returns.
#include <windows.h>

#include <string>

namespace {

// Converts twice: first to get the byte count including the terminator, then to fill. A count of 1
// or less means an empty string or a failed conversion, and both give "". For example, L"ab" gives
// cb 3, and the resize keeps 2 bytes.
std::string Utf8(const wchar_t* psz) {
    if (psz == nullptr)
        return "(null)";
    int cb = WideCharToMultiByte(CP_UTF8, 0, psz, -1, nullptr, 0, nullptr, nullptr);
    if (cb <= 1)
        return std::string();
    std::string out(static_cast<size_t>(cb), '\0');
    WideCharToMultiByte(CP_UTF8, 0, psz, -1, &out[0], cb, nullptr, nullptr);
    out.resize(static_cast<size_t>(cb - 1));
    return out;
}

// A return of 0 means unset. A value of MAX_PATH units or more makes the call return the needed
// size, which is also treated as unset.
std::wstring Variable(const wchar_t* name) {
    wchar_t value[MAX_PATH] = L"";
    DWORD n = GetEnvironmentVariableW(name, value, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(value) : std::wstring();
}

void Append(const std::string& line) {
    std::wstring path = Variable(L"UTYDLL_CALL_LOG");
    if (path.empty())
        return;
    // The file is opened again for each line. FILE_APPEND_DATA puts every write at the end, and
    // the sharing flags let the test read it and other threads or processes append meanwhile.
    // OPEN_ALWAYS creates the file if it is missing.
    HANDLE h = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file that cannot be opened loses the line without any error.
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(h);
}

void Hold() {
    std::wstring name = Variable(L"UTYDLL_HOLD_EVENT");
    if (name.empty())
        return;
    // A missing variable or an event that cannot be opened means no hold.
    HANDLE h = OpenEventW(SYNCHRONIZE, FALSE, name.c_str());
    if (h == nullptr)
        return;
    // The wait returns once the event is set or after 60 s, whichever comes first.
    WaitForSingleObject(h, 60000);
    CloseHandle(h);
}

int Record(const char* name, const wchar_t* a1, const wchar_t* a2, const wchar_t* a3,
           const wchar_t* a4) {
    // The thread id is taken once, so the call line and the done line carry the same id that
    // CUtyDllRecording pairs them by.
    std::string tid = std::to_string(GetCurrentThreadId());
    Append(std::string("call=") + name + "\ttid=" + tid + "\t1=" + Utf8(a1) + "\t2=" + Utf8(a2) +
           "\t3=" + Utf8(a3) + "\t4=" + Utf8(a4) + "\n");
    Hold();
    // This line is written only after Hold returns, so it marks the call as finished.
    Append(std::string("done=") + name + "\ttid=" + tid + "\n");
    return 1;
}

} // namespace

// extern "C" keeps the names free of C++ decoration. #name writes the export's name into the log.
#define UTY_EXPORT(name)                                                                           \
    extern "C" int WINAPI name(const wchar_t* a1, const wchar_t* a2, const wchar_t* a3,            \
                               const wchar_t* a4) {                                                \
        return Record(#name, a1, a2, a3, a4);                                                      \
    }

// Every export records its call the same way and returns 1.
UTY_EXPORT(UtPrintNozzleTestPatternW)
UTY_EXPORT(UtCleanHeadW)
UTY_EXPORT(UtAlignGapW)
UTY_EXPORT(WndInkReplacementW)
UTY_EXPORT(UtInkReplacementW)
UTY_EXPORT(UtSetupW)
UTY_EXPORT(UtAbsInkRepW)
UTY_EXPORT(UtSetupfromOrvW)
UTY_EXPORT(UtAlignCutterW)
UTY_EXPORT(UtCleanCutterW)
UTY_EXPORT(UtAutoCleanHeadW)
UTY_EXPORT(UtSetupAutoCleanHeadW)
UTY_EXPORT(WndMaintenanceTankReplacementW)

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}

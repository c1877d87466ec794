#pragma once
// The calls that reached the utility library stand-in (standins/utydll). While a
// CUtyDllRecording lives, the stand-in appends its calls to a file of its own and holds every
// call until Release(); the environment variables that name the file and the event are
// inherited by child processes.
#include "support/RecordFile.h"

#include <windows.h>
#include <string>
#include <vector>

std::wstring UtyDllPath();    // UTY.DLL beside the test program: all 13 exports
std::wstring UtyDllNo2Path(); // UTY_NO2.DLL: without "UtCleanHeadW"

struct UtyDllCall {
    std::string function;
    DWORD threadId = 0;
    std::wstring args[4];
    bool done = false; // the call has returned
};

class CUtyDllRecording {
public:
    // hold: calls wait for Release() before they return.
    explicit CUtyDllRecording(bool hold = false);
    ~CUtyDllRecording();
    CUtyDllRecording(const CUtyDllRecording&) = delete;
    CUtyDllRecording& operator=(const CUtyDllRecording&) = delete;

    std::vector<UtyDllCall> Calls() const;
    // Waits until count calls have started (done: have returned); false when they did not
    // within the time.
    bool WaitForCalls(size_t count, bool done, DWORD timeoutMs = 10000) const;
    void Release() const;

private:
    CRecordFile m_file;
    std::wstring m_eventName;
    HANDLE m_hEvent;
};

#pragma once
// The program's debug log as tests see it, and the registry switch that turns it on.
//
// The switch "N_SIC" (HKCU "SOFTWARE\NIVRO\ORV3") is one value for the whole prefix while test
// programs run in parallel. Every test that runs TrayIcon.exe and depends on whether it logs
// must hold a CLogSwitch for as long as the child runs: CLogSwitch serializes all such tests,
// in every test program, through a named mutex.
#include <windows.h>
#include <string>
#include <vector>

// "<folder>N_S40IC.LOG": where a process whose TEMP is the folder writes its log.
std::wstring LogPathIn(const std::wstring& tempFolder);

// The lines of a log file without their line ends; when pid is not 0, only the lines that
// start with that process id ("%04X;").
std::vector<std::string> ReadLogLines(const std::wstring& logPath, DWORD pid = 0);

// The payload of a log line (the text after the "%04X;%5u:%02u.%03u; " prefix); empty when
// the line has no such prefix.
std::string LogPayload(const std::string& line);

// The tick count (GetTickCount, milliseconds) at which the line was written, from its prefix;
// 0 when the line has none. Exact up to the wrap of the 32-bit tick count.
DWORD LogTick(const std::string& line);

// Waits until the log holds a line of the process with exactly that payload; false when the
// time passes first.
bool WaitForLogPayload(const std::wstring& logPath, DWORD pid, const std::string& payload,
                       DWORD timeoutMs);

class CLogSwitch {
public:
    // Waits for the switch, then sets "N_SIC" to the value.
    explicit CLogSwitch(DWORD value);
    // Restores the earlier value (or its absence), then lets the next test have the switch.
    ~CLogSwitch();
    CLogSwitch(const CLogSwitch&) = delete;
    CLogSwitch& operator=(const CLogSwitch&) = delete;

    bool Set(DWORD value);
    bool SetRaw(DWORD type, const void* data, DWORD size);
    bool Remove();

    static const wchar_t* const kKey;
    static const wchar_t* const kValue;

private:
    HANDLE m_hMutex;
    bool m_hadValue;
    DWORD m_oldType;
    std::vector<BYTE> m_oldData;
};

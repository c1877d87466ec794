#pragma once
// The starts that the entry-program stand-in (standins/entryprog) recorded while a
// CEntryProgramRecording lives; the variable naming the record file is inherited by children.
#include "support/RecordFile.h"

#include <windows.h>
#include <string>
#include <vector>

std::wstring EntryProgramPath(); // ENTRYPROG.EXE beside the test program

struct EntryProgramStart {
    std::wstring exe;       // the program's own path
    std::wstring cmdLine;   // its whole command line
    std::wstring paramFile; // the path after /FU, empty when none
    std::string fileBytes;  // that file's bytes as the program read them
};

class CEntryProgramRecording {
public:
    CEntryProgramRecording();
    ~CEntryProgramRecording();
    CEntryProgramRecording(const CEntryProgramRecording&) = delete;
    CEntryProgramRecording& operator=(const CEntryProgramRecording&) = delete;

    std::vector<EntryProgramStart> Starts() const;
    bool WaitForStarts(size_t count, DWORD timeoutMs = 10000) const;

private:
    CRecordFile m_file;
};

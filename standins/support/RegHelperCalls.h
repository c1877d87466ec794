#pragma once
// The calls that reached the registry helper stand-in (standins/reghelper). While a
// CRegHelperRecording lives, the stand-in appends one line per call to a file of its own; the
// environment variable that names the file is inherited by child processes.
#include "support/RecordFile.h"

#include <windows.h>
#include <map>
#include <string>
#include <vector>

// Built stand-ins in the test program's folder: the full library and the two that lack one
// ordinal.
std::wstring RegHelperPath();     // reghelper.dll
std::wstring RegHelperNo9Path();  // reghelper_no9.dll, without ordinal 9
std::wstring RegHelperNo20Path(); // reghelper_no20.dll, without ordinal 20

// One recorded call: "ordinal" 2 (create), 4 (open) or 7 (close), and the named fields the
// stand-in writes ("root", "subkey", "sam", "options", "class", "status", "key",
// "disposition", ...). A null text argument has no field.
struct RegHelperCall {
    int ordinal = 0;
    std::map<std::string, std::wstring> fields;

    bool Has(const std::string& name) const { return fields.count(name) != 0; }
    std::wstring Text(const std::string& name) const;
    // A number field (hexadecimal, except "status" which is decimal); 0 when missing.
    ULONG_PTR Number(const std::string& name) const;
    HKEY Key(const std::string& name) const { return reinterpret_cast<HKEY>(Number(name)); }
};

class CRegHelperRecording {
public:
    CRegHelperRecording();
    ~CRegHelperRecording();
    CRegHelperRecording(const CRegHelperRecording&) = delete;
    CRegHelperRecording& operator=(const CRegHelperRecording&) = delete;

    std::vector<RegHelperCall> Calls() const;
    // Forgets the calls recorded so far.
    void Clear() const;
    const std::wstring& Path() const { return m_file.Path(); }

private:
    CRecordFile m_file;
};

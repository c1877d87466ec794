#pragma once
// The file in which a stand-in records its calls: named by an environment variable that this
// object sets (children inherit it) and removes with the file when it goes away. Records are
// UTF-8 lines of tab-separated "name=value" fields.
#include <windows.h>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CRecordFile {
public:
    CRecordFile(const wchar_t* variable, const std::wstring& prefix);
    ~CRecordFile();
    CRecordFile(const CRecordFile&) = delete;
    CRecordFile& operator=(const CRecordFile&) = delete;

    const std::wstring& Path() const { return m_path; }
    // The non-empty lines, without their line ends; none while the file does not exist.
    std::vector<std::string> Lines() const;
    void Clear() const { DeleteFileW(m_path.c_str()); }

private:
    std::wstring m_variable;
    std::wstring m_path;
};

// The (name, value) fields of a record line.
std::vector<std::pair<std::string, std::string>> RecordFields(const std::string& line);
std::wstring FromUtf8(const std::string& text);
// Polls until the condition holds; false when the time passed first.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs);

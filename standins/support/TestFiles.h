#pragma once
// Files and folders for tests: written from bytes or text, removed when the owner goes away.
#include <string>

bool WriteBytes(const std::wstring& path, const std::string& bytes);
// Writes UTF-16LE text without a byte-order mark (the form the program's own files use).
bool WriteUtf16(const std::wstring& path, const std::wstring& text, bool addNul = false);
bool ReadBytes(const std::wstring& path, std::string& bytes);
bool PathExists(const std::wstring& path);
std::wstring TempFolder(); // with trailing backslash

// A uniquely named folder below the user's temporary folder, removed with its contents.
class CTestDir {
public:
    CTestDir();
    ~CTestDir();
    CTestDir(const CTestDir&) = delete;
    CTestDir& operator=(const CTestDir&) = delete;
    const std::wstring& Path() const { return m_path; } // with trailing backslash
    std::wstring File(const std::wstring& name) const { return m_path + name; }

private:
    std::wstring m_path;
};

// Removes a file when it goes away.
class CTestFile {
public:
    explicit CTestFile(std::wstring path) : m_path(std::move(path)) {}
    ~CTestFile();
    CTestFile(const CTestFile&) = delete;
    CTestFile& operator=(const CTestFile&) = delete;
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

void RemoveTree(const std::wstring& dir);

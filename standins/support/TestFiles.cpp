/*
 * Writes, reads and removes files and folders for tests with direct Win32 file calls. The writers
 * always replace the whole file. CTestDir makes a unique folder under the temporary folder and
 * removes its whole tree when destroyed, and CTestFile deletes its one path.
 */
#include "support/TestFiles.h"

#include "support/TestNames.h"

#include <windows.h>

namespace {

bool WriteRaw(const std::wstring& path, const void* data, DWORD size) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // An empty write skips WriteFile, so written stays 0 and matches size; a short write reports
    // failure.
    BOOL ok = size == 0 || WriteFile(h, data, size, &written, nullptr);
    CloseHandle(h);
    return ok && written == size;
}

} // namespace

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    return WriteRaw(path, bytes.data(), static_cast<DWORD>(bytes.size()));
}

bool WriteUtf16(const std::wstring& path, const std::wstring& text, bool addNul) {
    std::wstring data = text;
    if (addNul)
        data.push_back(L'\0');
    // The NUL, when added, is written as one more character like every other.
    return WriteRaw(path, data.data(), static_cast<DWORD>(data.size() * sizeof(wchar_t)));
}

bool ReadBytes(const std::wstring& path, std::string& bytes) {
    bytes.clear();
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // Until the end rather than by the size: files of Z:\proc tell none.
    char chunk[4096];
    DWORD got = 0;
    BOOL ok = TRUE;
    // The loop ends when ReadFile fails or returns 0 bytes at end of file; the result is false
    // only for a failed read, and the bytes read before it are kept.
    while ((ok = ReadFile(h, chunk, sizeof(chunk), &got, nullptr)) && got > 0)
        bytes.append(chunk, got);
    CloseHandle(h);
    return ok != FALSE;
}

bool PathExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring TempFolder() {
    WCHAR buf[MAX_PATH] = L"";
    DWORD n = GetTempPathW(MAX_PATH, buf);
    return std::wstring(buf, n);
}

void RemoveTree(const std::wstring& dir) {
    std::wstring base = dir;
    if (!base.empty() && base.back() != L'\\')
        base.push_back(L'\\');
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((base + L"*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..")
                continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(base + name);
            else {
                // Read-only files cannot be deleted, so their attributes are cleared first;
                // failures are ignored and leave the entry in place.
                SetFileAttributesW((base + name).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW((base + name).c_str());
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    // Removes the folder once emptied; this fails without notice if anything inside could not be
    // deleted.
    RemoveDirectoryW(base.c_str());
}

CTestDir::CTestDir() {
    m_path = TempFolder() + UniqueName(L"TrayTest") + L"\\";
    CreateDirectoryW(m_path.c_str(), nullptr);
}

CTestDir::~CTestDir() {
    RemoveTree(m_path);
}

CTestFile::~CTestFile() {
    if (!m_path.empty())
        DeleteFileW(m_path.c_str());
}

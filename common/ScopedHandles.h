#pragma once
// Holders that release a file handle, a kernel object handle, a registry key or a loaded library
// on every path.
#include <windows.h>

// A file handle from CreateFileW; an invalid handle is held as null.
class CScopedFile {
public:
    explicit CScopedFile(HANDLE h) : m_h(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~CScopedFile() {
        if (m_h != nullptr)
            CloseHandle(m_h);
    }
    CScopedFile(const CScopedFile&) = delete;
    CScopedFile& operator=(const CScopedFile&) = delete;
    HANDLE Get() const { return m_h; }

private:
    HANDLE m_h;
};

class CScopedHKey {
public:
    CScopedHKey() : m_hKey(nullptr) {}
    ~CScopedHKey() { Close(); }
    CScopedHKey(const CScopedHKey&) = delete;
    CScopedHKey& operator=(const CScopedHKey&) = delete;

    // For the out argument of the open and create calls; closes a key held before.
    HKEY* Receive() {
        Close();
        return &m_hKey;
    }
    HKEY Get() const { return m_hKey; }
    void Close() {
        if (m_hKey != nullptr) {
            RegCloseKey(m_hKey);
            m_hKey = nullptr;
        }
    }

private:
    HKEY m_hKey;
};

class CScopedLibrary {
public:
    explicit CScopedLibrary(const WCHAR* pszPath)
        : m_hModule(pszPath != nullptr && pszPath[0] != L'\0' ? LoadLibraryW(pszPath) : nullptr) {}
    ~CScopedLibrary() {
        if (m_hModule != nullptr)
            FreeLibrary(m_hModule);
    }
    CScopedLibrary(const CScopedLibrary&) = delete;
    CScopedLibrary& operator=(const CScopedLibrary&) = delete;

    HMODULE Get() const { return m_hModule; }

private:
    HMODULE m_hModule;
};

// A kernel object handle (thread, semaphore, event) that is null when there is none.
class CScopedHandle {
public:
    CScopedHandle() : m_h(nullptr) {}
    explicit CScopedHandle(HANDLE h) : m_h(h) {}
    ~CScopedHandle() { Reset(nullptr); }
    CScopedHandle(const CScopedHandle&) = delete;
    CScopedHandle& operator=(const CScopedHandle&) = delete;

    HANDLE Get() const { return m_h; }
    // Closes the handle held before and takes the new one.
    void Reset(HANDLE h) {
        if (m_h != nullptr)
            CloseHandle(m_h);
        m_h = h;
    }

private:
    HANDLE m_h;
};

#pragma once
// Holders that release a file handle, a kernel object, a mapped view, a registry key or a loaded
// library on every path.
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

// A kernel object handle (mapping, mutex, process, thread, semaphore, event) that is null when
// there is none.
class CScopedHandle {
public:
    explicit CScopedHandle(HANDLE h = nullptr) : m_h(h) {}
    ~CScopedHandle() { Reset(nullptr); }
    CScopedHandle(const CScopedHandle&) = delete;
    CScopedHandle& operator=(const CScopedHandle&) = delete;

    HANDLE Get() const { return m_h; }
    // Gives the handle up without closing it.
    HANDLE Detach() {
        HANDLE h = m_h;
        m_h = nullptr;
        return h;
    }
    // Closes the handle held before and takes the new one.
    void Reset(HANDLE h) {
        if (m_h != nullptr)
            CloseHandle(m_h);
        m_h = h;
    }

private:
    HANDLE m_h;
};

// A view of a file mapping, unmapped when the holder goes away.
class CScopedView {
public:
    explicit CScopedView(void* pView) : m_pView(pView) {}
    ~CScopedView() {
        if (m_pView != nullptr)
            UnmapViewOfFile(m_pView);
    }
    CScopedView(const CScopedView&) = delete;
    CScopedView& operator=(const CScopedView&) = delete;
    BYTE* Get() const { return static_cast<BYTE*>(m_pView); }

private:
    void* m_pView;
};

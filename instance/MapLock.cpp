/*
 * Provides the cross-process lock around instance-map operations, plus a process-wide table from
 * map handles to the names they were made with, so that a lock can be taken from a handle alone.
 * The table is guarded by its own std::mutex. CMapLock looks up the name, makes the mutex name
 * from it, waits with a timeout and releases in its destructor.
 */
#include "instance/MapLock.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// A process holds one map handle at a time in normal use; tests hold a few.
constexpr size_t kMaxRemembered = 64;

std::mutex g_namesMutex;
std::vector<std::pair<HANDLE, std::wstring>> g_names;

bool NameOf(HANDLE hMapFile, std::wstring* pName) {
    std::lock_guard<std::mutex> guard(g_namesMutex);
    for (const auto& entry : g_names) {
        if (entry.first == hMapFile) {
            *pName = entry.second;
            return true;
        }
    }
    return false;
}

} // namespace

void RememberMapName(HANDLE hMapFile, const WCHAR* pszMapName) {
    if (hMapFile == nullptr || pszMapName == nullptr)
        return;
    std::lock_guard<std::mutex> guard(g_namesMutex);
    for (auto& entry : g_names) {
        if (entry.first == hMapFile) {
            entry.second = pszMapName;
            return;
        }
    }
    // When the table is full the oldest entry is dropped; a lock later taken from that handle
    // finds no name and the operation runs unserialised.
    if (g_names.size() >= kMaxRemembered)
        g_names.erase(g_names.begin());
    g_names.emplace_back(hMapFile, pszMapName);
}

CMapLock::CMapLock(const WCHAR* pszMapName) : m_hMutex(nullptr), m_fHeld(false) {
    Acquire(pszMapName);
}

CMapLock::CMapLock(HANDLE hMapFile) : m_hMutex(nullptr), m_fHeld(false) {
    std::wstring name;
    // A handle that was never remembered leaves the lock empty: no mutex is made and the
    // destructor does nothing.
    if (hMapFile != nullptr && NameOf(hMapFile, &name))
        Acquire(name.c_str());
}

CMapLock::~CMapLock() {
    if (m_fHeld)
        ReleaseMutex(m_hMutex);
    if (m_hMutex != nullptr)
        CloseHandle(m_hMutex);
}

void CMapLock::Acquire(const WCHAR* pszMapName) {
    if (pszMapName == nullptr || pszMapName[0] == L'\0')
        return;
    std::wstring name = std::wstring(pszMapName) + MAP_LOCK_SUFFIX;
    m_hMutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (m_hMutex == nullptr)
        return;
    DWORD wait = WaitForSingleObject(m_hMutex, MAP_LOCK_WAIT_MS);
    // On a timeout the mutex handle is still kept; the destructor closes it without releasing it.
    m_fHeld = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
}

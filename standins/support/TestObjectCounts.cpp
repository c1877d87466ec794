/*
 * Counts what another process holds in three independent ways and returns them together in
 * CountObjectsOf. Handles are found by trying to duplicate each handle value, GDI objects by
 * copying the GDI handle table whose address is read from the process's PEB, and private bytes by
 * walking its address space; a GDI count that cannot be read is -1.
 */
#include "support/TestObjectCounts.h"

#include <winternl.h>

#include <cstdint>
#include <vector>

namespace {

// Handle values are multiples of 4; a process of this size stays far below this bound.
const ULONG_PTR kLastHandleValue = 0x10000;

long CountHandles(HANDLE hProcess) {
    long count = 0;
    // Tries every value from 4 to 0x10000 in steps of 4; each one that duplicates into this
    // process counts as one handle, and the copy is closed at once.
    for (ULONG_PTR value = 4; value <= kLastHandleValue; value += 4) {
        HANDLE hCopy = nullptr;
        if (DuplicateHandle(hProcess, reinterpret_cast<HANDLE>(value), GetCurrentProcess(), &hCopy,
                            0, FALSE, DUPLICATE_SAME_ACCESS)) {
            CloseHandle(hCopy);
            ++count;
        }
    }
    return count;
}

// One entry of the GDI handle table; an entry in use has a type.
struct GdiHandleEntry {
    uint64_t object;
    uint32_t owner;
    uint16_t unique;
    uint8_t type;
    uint8_t flags;
    uint64_t user;
};
const size_t kGdiHandleCount = 0x10000;
#ifdef _WIN64
const size_t kPebGdiTableOffset = 0xF8;
#else
const size_t kPebGdiTableOffset = 0x94;
#endif

using NtQueryInformationProcessFn = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG,
                                                     PULONG);

bool ReadRemote(HANDLE hProcess, const void* pAddress, void* pOut, size_t cb) {
    SIZE_T cbRead = 0;
    return ReadProcessMemory(hProcess, pAddress, pOut, cb, &cbRead) && cbRead == cb;
}

long CountGdiObjects(HANDLE hProcess) {
    auto query = reinterpret_cast<NtQueryInformationProcessFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION info = {};
    // NtQueryInformationProcess is looked up at run time from ntdll; a missing export or any
    // nonzero status gives -1.
    if (query == nullptr ||
        query(hProcess, ProcessBasicInformation, &info, sizeof(info), nullptr) != 0)
        return -1;
    const BYTE* pPeb = reinterpret_cast<const BYTE*>(info.PebBaseAddress);
    const void* pTable = nullptr;
    if (pPeb == nullptr ||
        !ReadRemote(hProcess, pPeb + kPebGdiTableOffset, &pTable, sizeof(pTable)) ||
        pTable == nullptr)
        return -1;
    std::vector<GdiHandleEntry> entries(kGdiHandleCount);
    // The whole table of kGdiHandleCount entries is read in one call, so any unreadable part fails
    // the count.
    if (!ReadRemote(hProcess, pTable, entries.data(), entries.size() * sizeof(GdiHandleEntry)))
        return -1;
    long count = 0;
    for (const GdiHandleEntry& entry : entries)
        count += entry.type != 0;
    return count;
}

SIZE_T CountPrivateBytes(HANDLE hProcess) {
    SIZE_T total = 0;
    const BYTE* pAddress = nullptr;
    MEMORY_BASIC_INFORMATION mbi;
    while (VirtualQueryEx(hProcess, pAddress, &mbi, sizeof(mbi)) == sizeof(mbi)) {
        if (mbi.State == MEM_COMMIT && mbi.Type == MEM_PRIVATE)
            total += mbi.RegionSize;
        const BYTE* pNext = static_cast<const BYTE*>(mbi.BaseAddress) + mbi.RegionSize;
        // Stops when the next address does not move forward, which ends the walk if a region size
        // wraps the address.
        if (pNext <= pAddress)
            break;
        pAddress = pNext;
    }
    return total;
}

} // namespace

ObjectCounts CountObjectsOf(HANDLE hProcess) {
    ObjectCounts counts;
    counts.handles = CountHandles(hProcess);
    counts.gdiObjects = CountGdiObjects(hProcess);
    counts.privateBytes = CountPrivateBytes(hProcess);
    return counts;
}

#pragma once
// What another process holds, read from outside. Wine answers neither GetProcessHandleCount,
// GetGuiResources nor the private-bytes counter (all 0), so each figure is found another way:
// handles by duplicating every possible handle value, GDI objects from the process's GDI handle
// table (the one its PEB names), private bytes by walking its committed private memory.
#include <windows.h>

struct ObjectCounts {
    long handles = -1; // -1: not found
    long gdiObjects = -1;
    SIZE_T privateBytes = 0;
};

// hProcess needs PROCESS_QUERY_INFORMATION, PROCESS_VM_READ and PROCESS_DUP_HANDLE.
ObjectCounts CountObjectsOf(HANDLE hProcess);

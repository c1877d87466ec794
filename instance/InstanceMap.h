#pragma once
// The named block of shared memory that keeps one tray process per printer. Other programs of
// the product family share it through their own selectors; the layout is fixed.
#include "instance/MapName.h"

#include <windows.h>

constexpr DWORD MAP_RECORD_COUNT = 500;
constexpr DWORD MAP_RECORD_BYTES = 1054;
constexpr DWORD MAP_BLOCK_BYTES = MAP_RECORD_COUNT * MAP_RECORD_BYTES;
constexpr DWORD MAP_KEY_CHARS = 520;
constexpr DWORD MAP_SLOT_SEL12 = 1042;
constexpr DWORD MAP_SLOT_SEL0 = 1046;
constexpr DWORD MAP_SLOT_SEL3 = 1050;
constexpr WCHAR MAP_END_MARKER = 0x00FF;
constexpr int MAP_SELECTOR_TRAY = 3;
// A slot claimed by an instance that has not stored its window yet.
constexpr DWORD MAP_SLOT_CLAIMED = 0xFFFFFFFF;
// Window class of the tray instance's hidden window: a live window of another class in the
// tray's slot is not a running instance.
constexpr const WCHAR* MAP_TRAY_WINDOW_CLASS = L"TrayIconWClass";
// How long a claim waits for another instance that has claimed the printer but not yet
// stored its window, before it takes the record over as left by a dead instance.
constexpr DWORD MAP_CLAIM_WAIT_MS = 5000;

// 0 entry claimed (or no block could be made), 1 a live window serves the printer, 2 failure.
int MultiExecuteCheck(const WCHAR* pszPrinterName, const WCHAR* pszPortName, int nSelector,
                      LONG nValue, HWND* phWnd, HANDLE* phMapFile);
int CheckMapPrinter(HANDLE hMapFile, const WCHAR* pszKey, int nSelector, LONG nValue, HWND* phWnd);
// 0 stored; 1 key not found; -1 block not available; -2 end marker reached.
int SethWindow(const WCHAR* pszPrinterName, const WCHAR* pszPortName, HWND hWnd, int nSelector);
int SethWindowSub(const WCHAR* pszPrinterName, const WCHAR* pszPortName, HWND hWnd, int nSelector,
                  const WCHAR* pszMapName);
void ReleaseMapPrinter(HANDLE hMapFile, const WCHAR* pszPrinterName, const WCHAR* pszPortName,
                       int nSelector);
void ReleaseMapEntry(HANDLE hMapFile, const WCHAR* pszKey, int nSelector);
// A handle of the named block (made and marked when new), or null when it cannot be made or
// is smaller than the layout.
HANDLE CreateMapFile(const WCHAR* pszMapName);

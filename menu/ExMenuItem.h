#pragma once
// The record of one extension entry of the tray popup, and the ids that such entries use.
#include "common/StrUtil.h"

#include <windows.h>

constexpr int EXMENU_FIRST_ID = 920;
constexpr int EXMENU_LAST_ID = 998;
constexpr int EXMENU_COUNT = EXMENU_LAST_ID - EXMENU_FIRST_ID + 1; // 79

class CExMenuItem {
public:
    CExMenuItem() : m_nID(0), m_hBitmap(nullptr) { ZeroMemory(m_szMenuName, sizeof(m_szMenuName)); }
    // The record owns its picture: the table's owner only deletes the table.
    virtual ~CExMenuItem() {
        if (m_hBitmap != nullptr)
            DeleteObject(m_hBitmap);
    }
    CExMenuItem(const CExMenuItem&) = delete;
    CExMenuItem& operator=(const CExMenuItem&) = delete;

    int m_nID;         // command id, 0 until the entry is added
    HBITMAP m_hBitmap; // the entry's picture, or null
    WCHAR m_szMenuName[TRAY_MAX_PATH];
};

// The record of a command id in a table indexed by id - 920; null when the table has none.
inline CExMenuItem* FindExMenuItem(CExMenuItem* pItems, int nItems, int nID) {
    const int nIndex = nID - EXMENU_FIRST_ID;
    if (pItems == nullptr || nIndex < 0 || nIndex >= nItems)
        return nullptr;
    return &pItems[nIndex];
}

#pragma once
// Function tables of the driver's registry helper library, bound by ordinal. A table is bound
// all or nothing: when one ordinal is missing, every slot stays null.
#include <windows.h>

#include <cstddef>

typedef LONG(WINAPI* PFN_HELPER_CREATE_KEY)(HKEY, LPCWSTR, DWORD, LPWSTR, DWORD, REGSAM,
                                            LPSECURITY_ATTRIBUTES, PHKEY, LPDWORD);
typedef LONG(WINAPI* PFN_HELPER_OPEN_KEY)(HKEY, LPCWSTR, DWORD, REGSAM, PHKEY);
typedef LONG(WINAPI* PFN_HELPER_CLOSE_KEY)(HKEY);

// N slots holding the addresses of the ordinals in pOrdinals, in that order.
template <size_t N> class CHelperFuncTable {
public:
    virtual ~CHelperFuncTable() { Empty(); }
    CHelperFuncTable(const CHelperFuncTable&) = delete;
    CHelperFuncTable& operator=(const CHelperFuncTable&) = delete;

    // Fills every slot from the module, or none; TRUE when all were found.
    BOOL Bind(HMODULE hModule) {
        Empty();
        if (hModule == nullptr)
            return FALSE;
        for (size_t i = 0; i < N; ++i) {
            m_pfn[i] = GetProcAddress(hModule, MAKEINTRESOURCEA(m_pOrdinals[i]));
            if (m_pfn[i] == nullptr) {
                Empty();
                return FALSE;
            }
        }
        return TRUE;
    }

    void Empty() {
        for (FARPROC& pfn : m_pfn)
            pfn = nullptr;
    }

protected:
    explicit CHelperFuncTable(const WORD (&ordinals)[N]) : m_pOrdinals(ordinals), m_pfn() {}

    // The address bound for the ordinal; null when unbound.
    FARPROC SlotOf(WORD wOrdinal) const {
        for (size_t i = 0; i < N; ++i)
            if (m_pOrdinals[i] == wOrdinal)
                return m_pfn[i];
        return nullptr;
    }

private:
    const WORD* m_pOrdinals;
    FARPROC m_pfn[N];
};

// Ordinals 2, 4, 6, 9, 11, 13, 15, 17, 19: 2 creates a key, 4 opens one.
class HelperFuncTableW : public CHelperFuncTable<9> {
public:
    HelperFuncTableW() : CHelperFuncTable(s_ordinals) {}
    PFN_HELPER_CREATE_KEY CreateKey() const {
        return reinterpret_cast<PFN_HELPER_CREATE_KEY>(SlotOf(2));
    }
    PFN_HELPER_OPEN_KEY OpenKey() const { return reinterpret_cast<PFN_HELPER_OPEN_KEY>(SlotOf(4)); }

private:
    static const WORD s_ordinals[9];
};

// Ordinals 1, 3, 5, 8, 10, 12, 14, 16, 18, 7, 20: 7 closes a key.
class HelperFuncTableA : public CHelperFuncTable<11> {
public:
    HelperFuncTableA() : CHelperFuncTable(s_ordinals) {}
    PFN_HELPER_CLOSE_KEY CloseKey() const {
        return reinterpret_cast<PFN_HELPER_CLOSE_KEY>(SlotOf(7));
    }

private:
    static const WORD s_ordinals[11];
};

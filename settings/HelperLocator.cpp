#include "settings/HelperLocator.h"

#include "settings/RegistryRedirection.h"

#include <winspool.h>

#include <vector>

namespace {

const WCHAR kDataFileSection[] = L"User Mode Printer Driver Information";
const WCHAR kLibraryKey[] = L"NVAUDF01";
const WCHAR kDefaultLibrary[] = L"N_DAUDF1.DLL";
const DWORD kLibraryNameChars = 64;

// Copies the text before the last backslash; fails (out empty) without a backslash.
BOOL CopyFolderOf(WCHAR* pszOut, size_t cchOut, const WCHAR* pszPath) {
    pszOut[0] = L'\0';
    const WCHAR* pszSlash = pszPath != nullptr ? wcsrchr(pszPath, L'\\') : nullptr;
    if (pszSlash == nullptr)
        return FALSE;
    size_t cch = static_cast<size_t>(pszSlash - pszPath);
    if (cch >= cchOut)
        return FALSE;
    wmemcpy(pszOut, pszPath, cch);
    pszOut[cch] = L'\0';
    return TRUE;
}

// Driver information level 3 of the printer, in a buffer of the size the spooler asks for.
bool ReadPrinterDriverInfo(const WCHAR* pszPrinterName, std::vector<BYTE>& buf) {
    HANDLE hPrinter = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(pszPrinterName), &hPrinter, nullptr))
        return false;
    DWORD cbNeeded = 0;
    GetPrinterDriverW(hPrinter, nullptr, 3, nullptr, 0, &cbNeeded);
    bool ok = false;
    if (cbNeeded != 0) {
        buf.assign(cbNeeded, 0);
        ok = GetPrinterDriverW(hPrinter, nullptr, 3, buf.data(), cbNeeded, &cbNeeded) != FALSE;
    }
    ClosePrinter(hPrinter);
    return ok;
}

// The installed drivers, level 2, for the local machine and the current environment.
bool EnumDrivers(std::vector<BYTE>& buf, DWORD& cDrivers) {
    DWORD cbNeeded = 0;
    cDrivers = 0;
    EnumPrinterDriversW(nullptr, nullptr, 2, nullptr, 0, &cbNeeded, &cDrivers);
    if (cbNeeded == 0)
        return false;
    buf.assign(cbNeeded, 0);
    return EnumPrinterDriversW(nullptr, nullptr, 2, buf.data(), cbNeeded, &cbNeeded, &cDrivers) !=
           FALSE;
}

} // namespace

CHelperLocator::CHelperLocator(int nType, const WCHAR* pszName)
    : m_nType(nType), m_pszName(pszName), m_fFilesSearched(FALSE), m_fLibrarySearched(FALSE),
      m_szDriverDir(), m_szDataFile(), m_szLibraryPath() {}

const WCHAR* CHelperLocator::GetDriverDir() {
    FindDriverFiles();
    return m_szDriverDir[0] != L'\0' ? m_szDriverDir : nullptr;
}

const WCHAR* CHelperLocator::GetDataFile() {
    FindDriverFiles();
    return m_szDataFile[0] != L'\0' ? m_szDataFile : nullptr;
}

const WCHAR* CHelperLocator::GetLibraryPath() {
    FindLibraryPath();
    return m_szLibraryPath[0] != L'\0' ? m_szLibraryPath : nullptr;
}

void CHelperLocator::FindDriverFiles() {
    if (m_fFilesSearched)
        return;
    m_fFilesSearched = TRUE;
    if (m_pszName == nullptr || m_pszName[0] == L'\0')
        return;
    std::vector<BYTE> buf;
    if (m_nType == REDIRECT_BY_PRINTER) {
        if (ReadPrinterDriverInfo(m_pszName, buf)) {
            const auto* pInfo = reinterpret_cast<const DRIVER_INFO_3W*>(buf.data());
            SetFromDriverInfo(pInfo->pDriverPath, pInfo->pDataFile);
        }
    } else if (m_nType == REDIRECT_BY_DRIVER) {
        DWORD cDrivers = 0;
        if (!EnumDrivers(buf, cDrivers))
            return;
        const auto* pInfo = reinterpret_cast<const DRIVER_INFO_2W*>(buf.data());
        for (DWORD i = 0; i < cDrivers; ++i) {
            if (pInfo[i].pName != nullptr && lstrcmpiW(pInfo[i].pName, m_pszName) == 0) {
                SetFromDriverInfo(pInfo[i].pDriverPath, pInfo[i].pDataFile);
                return;
            }
        }
    } else if (m_nType == REDIRECT_BY_DATAFILE) {
        SetFromDataFile(m_pszName);
    }
}

void CHelperLocator::SetFromDriverInfo(const WCHAR* pszDriverPath, const WCHAR* pszDataFile) {
    CopyFolderOf(m_szDriverDir, TRAY_MAX_PATH, pszDriverPath);
    if (pszDataFile == nullptr || pszDataFile[0] == L'\0')
        return;
    if (wcschr(pszDataFile, L'\\') != nullptr)
        SafeCopy(m_szDataFile, pszDataFile);
    else
        InDriverDir(m_szDataFile, TRAY_MAX_PATH, pszDataFile);
}

void CHelperLocator::SetFromDataFile(const WCHAR* pszDataFile) {
    SafeCopy(m_szDataFile, pszDataFile);
    CopyFolderOf(m_szDriverDir, TRAY_MAX_PATH, pszDataFile);
}

void CHelperLocator::FindLibraryPath() {
    if (m_fLibrarySearched)
        return;
    m_fLibrarySearched = TRUE;
    if (m_nType < REDIRECT_BY_PRINTER || m_nType > REDIRECT_BY_DATAFILE)
        return;
    WCHAR szName[kLibraryNameChars] = L"";
    const WCHAR* pszDataFile = GetDataFile();
    if (pszDataFile != nullptr)
        GetPrivateProfileStringW(kDataFileSection, kLibraryKey, L"", szName, kLibraryNameChars,
                                 pszDataFile);
    InDriverDir(m_szLibraryPath, TRAY_MAX_PATH, szName[0] != L'\0' ? szName : kDefaultLibrary);
}

BOOL CHelperLocator::InDriverDir(WCHAR* pszOut, size_t cchOut, const WCHAR* pszName) const {
    if (m_szDriverDir[0] == L'\0')
        return SafeCopy(pszOut, cchOut, pszName);
    return SafeFormat(pszOut, cchOut, L"%s\\%s", m_szDriverDir, pszName);
}

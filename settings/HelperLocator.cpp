/*
 * Finds the helper library in two lazy stages that share the object's buffers. FindDriverFiles
 * fills the driver folder and the data file. FindLibraryPath then reads the library's file name
 * from that data file, or takes a default, and joins it to the folder. A failure in the first
 * stage sets m_fFailed and clears both paths, which also stops the second stage.
 */
#include "settings/HelperLocator.h"

#include "driverdata/DriverFiles.h"
#include "settings/RegistryRedirection.h"

#include <exception>

namespace {

const WCHAR kDataFileSection[] = L"User Mode Printer Driver Information";
const WCHAR kLibraryKey[] = L"NVAUDF01";
const WCHAR kDefaultLibrary[] = L"N_DAUDF1.DLL";
const DWORD kLibraryNameChars = 64;

// Copies the text before the last backslash (out empty without a backslash); fails when that
// text does not fit.
BOOL CopyFolderOf(WCHAR* pszOut, size_t cchOut, const WCHAR* pszPath) {
    // Out starts empty, so a path without a backslash leaves an empty folder, which InDriverDir
    // reads as no folder.
    pszOut[0] = L'\0';
    const WCHAR* pszSlash = pszPath != nullptr ? wcsrchr(pszPath, L'\\') : nullptr;
    if (pszSlash == nullptr)
        return TRUE;
    // Example: in "C:\Drv\a.dll" the last slash is at index 6, so cch is 6 and out gets "C:\Drv"
    // without the trailing backslash.
    size_t cch = static_cast<size_t>(pszSlash - pszPath);
    if (cch >= cchOut)
        return FALSE;
    wmemcpy(pszOut, pszPath, cch);
    pszOut[cch] = L'\0';
    return TRUE;
}

} // namespace

CHelperLocator::CHelperLocator(int nType, const WCHAR* pszName)
    : m_nType(nType), m_pszName(pszName), m_fFilesSearched(FALSE), m_fLibrarySearched(FALSE),
      m_fFailed(FALSE), m_szDriverDir(), m_szDataFile(), m_szLibraryPath() {}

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
    // Set before searching, so a search that fails or throws is not repeated on the next getter
    // call.
    m_fFilesSearched = TRUE;
    if (m_pszName == nullptr || m_pszName[0] == L'\0')
        return;
    if (m_nType == REDIRECT_BY_DATAFILE) {
        SetFromDataFile(m_pszName);
        return;
    }
    try {
        DriverRecord record;
        // Types other than printer and driver match neither branch and leave both paths empty
        // without failing.
        if (m_nType == REDIRECT_BY_PRINTER
                ? QueryPrinterDriver(m_pszName, &record)
                : m_nType == REDIRECT_BY_DRIVER &&
                      QueryInstalledDriver(m_pszName, NameMatch::IgnoreCase, &record))
            SetFromDriverInfo(record.strDriverPath.c_str(), record.strDataFile.c_str());
    } catch (const std::exception&) {
        // Out of memory: the driver's files are unknown, so is its library.
        SetFailed();
    }
}

void CHelperLocator::SetFromDriverInfo(const WCHAR* pszDriverPath, const WCHAR* pszDataFile) {
    // The folder is filled first because InDriverDir below joins onto m_szDriverDir.
    BOOL fFits = CopyFolderOf(m_szDriverDir, TRAY_MAX_PATH, pszDriverPath);
    if (fFits && pszDataFile[0] != L'\0') {
        // A data file name with a backslash is taken as a full path; a bare name sits in the
        // driver's folder.
        if (wcschr(pszDataFile, L'\\') != nullptr)
            fFits = SafeCopy(m_szDataFile, pszDataFile);
        else
            fFits = InDriverDir(m_szDataFile, TRAY_MAX_PATH, pszDataFile);
    }
    if (!fFits)
        SetFailed();
}

void CHelperLocator::SetFromDataFile(const WCHAR* pszDataFile) {
    if (!SafeCopy(m_szDataFile, pszDataFile) ||
        !CopyFolderOf(m_szDriverDir, TRAY_MAX_PATH, pszDataFile))
        SetFailed();
}

void CHelperLocator::SetFailed() {
    // A path cut short, or files not found for want of memory, would lead to another library
    // than the driver's.
    m_fFailed = TRUE;
    m_szDriverDir[0] = L'\0';
    m_szDataFile[0] = L'\0';
}

void CHelperLocator::FindLibraryPath() {
    if (m_fLibrarySearched)
        return;
    m_fLibrarySearched = TRUE;
    if (m_nType < REDIRECT_BY_PRINTER || m_nType > REDIRECT_BY_DATAFILE)
        return;
    // Runs the file search if it has not run yet. A failed search must end here rather than fall
    // through to the default library.
    const WCHAR* pszDataFile = GetDataFile();
    if (m_fFailed)
        return;
    WCHAR szName[kLibraryNameChars] = L"";
    if (pszDataFile != nullptr)
        GetPrivateProfileStringW(kDataFileSection, kLibraryKey, L"", szName, kLibraryNameChars,
                                 pszDataFile);
    // With no data file, or no key in it, the default name is used. The name is joined to the
    // driver folder, or left bare when there is no folder.
    InDriverDir(m_szLibraryPath, TRAY_MAX_PATH, szName[0] != L'\0' ? szName : kDefaultLibrary);
}

BOOL CHelperLocator::InDriverDir(WCHAR* pszOut, size_t cchOut, const WCHAR* pszName) const {
    if (m_szDriverDir[0] == L'\0')
        return SafeCopy(pszOut, cchOut, pszName);
    return SafeFormat(pszOut, cchOut, L"%ls\\%ls", m_szDriverDir, pszName);
}

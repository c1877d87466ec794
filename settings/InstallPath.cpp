/*
 * Resolves product file paths from driver settings. ReadDriverSetting asks the driver's setup data
 * for a value under the driver key, trying the printer name first. GetInstallPath and
 * FindDriverFile build on it, GetDataFilePath builds on FindDriverFile, and the library getters
 * chain the data file, the library name and the install folder. Each public function clears a
 * usable output buffer before searching. GetModelIdFromDriver is the only one that always returns
 * 1.
 */
#include "settings/InstallPath.h"

#include "common/NoThrow.h"
#include "common/StrUtil.h"
#include "driverdata/DrvInfo.h"
#include "settings/FileExists.h"
#include "settings/LanguageTable.h"

#include <string>

namespace {

const WCHAR kDriverKeyBase[] = L"Software\\NIVRO\\ORV3\\Driver\\";
const WCHAR kProfileTableKey[] = L"Software\\NIVRO\\ORV3\\Profile";
const WCHAR kCurrentFolder[] = L".\\";
// A library name that fills its buffer (259 characters) was cut.
constexpr DWORD kCutLength = TRAY_MAX_PATH - 1;

bool IsEmpty(const WCHAR* psz) {
    return psz == nullptr || psz[0] == L'\0';
}

// Clears the output; false when there is none.
bool ClearOut(WCHAR* pszOut, size_t cchOut) {
    // A null buffer or zero capacity is never written to.
    if (pszOut == nullptr || cchOut == 0)
        return false;
    pszOut[0] = L'\0';
    return true;
}

bool DriverKeyPath(WCHAR (&szKey)[TRAY_MAX_PATH], const WCHAR* pszDriver) {
    return SafeFormat(szKey, TRAY_MAX_PATH, L"%ls%ls", kDriverKeyBase,
                      pszDriver != nullptr ? pszDriver : L"");
}

// Asks the driver's setup data by printer name when there is one, else by driver name.
std::wstring LookupSetting(const WCHAR* pszKeyPath, const WCHAR* pszValueName,
                           const WCHAR* pszDriver, const WCHAR* pszPrinter) {
    return ResultOrFailure(std::wstring(), [&] {
        CDrvInfo info;
        // A printer name wins over the driver name; with neither, the result is empty.
        if (!IsEmpty(pszPrinter))
            return info.GetSettingByPrinter(pszPrinter, pszKeyPath, pszValueName);
        if (IsEmpty(pszDriver))
            return std::wstring();
        return info.GetSettingByDriver(pszDriver, pszKeyPath, pszValueName);
    });
}

// The library in the install folder, or in the current folder when there is none.
int JoinLibraryPath(WCHAR* pszOut, size_t cchOut, const WCHAR* pszName, const WCHAR* pszDriver,
                    const WCHAR* pszModelID, const WCHAR* pszPrinter) {
    WCHAR szFolder[TRAY_MAX_PATH];
    // Both the install folder and ".\" end in a backslash, so the name is appended directly:
    // "C:\App\" and "res.dll" give "C:\App\res.dll".
    if (!GetInstallPath(szFolder, TRAY_MAX_PATH, pszDriver, pszModelID, pszPrinter))
        SafeCopy(szFolder, kCurrentFolder);
    return SafeFormat(pszOut, cchOut, L"%ls%ls", szFolder, pszName) ? 1 : 0;
}

// Reads a library's file name from the product data file; false when there is none.
using LibraryNameReader = bool (*)(const WCHAR* pszDataFile, const WCHAR* pszModelID,
                                   const WCHAR* pszKey, WCHAR (&szName)[TRAY_MAX_PATH]);

// From the model's section; a name that fills the buffer was cut and counts as none.
bool ReadModelLibraryName(const WCHAR* pszDataFile, const WCHAR* pszModelID, const WCHAR* pszKey,
                          WCHAR (&szName)[TRAY_MAX_PATH]) {
    DWORD cch =
        GetPrivateProfileStringW(pszModelID, pszKey, L"", szName, TRAY_MAX_PATH, pszDataFile);
    // Empty (not found) names and cut names both count as none.
    return cch != 0 && cch < kCutLength;
}

// From the section for the user's language.
bool ReadLanguageLibraryName(const WCHAR* pszDataFile, const WCHAR*, const WCHAR* pszKey,
                             WCHAR (&szName)[TRAY_MAX_PATH]) {
    // sizeof gives the capacity in bytes, as ReadLanguageSetting expects, and its return of 0
    // means success.
    return ReadLanguageSetting(pszKey, szName, sizeof(szName), pszDataFile) == 0;
}

// A library that the product data file names under pszKey.
int GetLibraryPath(WCHAR* pszOut, size_t cchOut, const WCHAR* pszKey, LibraryNameReader pfnRead,
                   const WCHAR* pszDriver, const WCHAR* pszModelID, const WCHAR* pszPrinter) {
    if (!ClearOut(pszOut, cchOut))
        return 0;
    WCHAR szDataFile[TRAY_MAX_PATH];
    if (!GetDataFilePath(szDataFile, TRAY_MAX_PATH, pszDriver, pszModelID, pszPrinter))
        return 0;
    WCHAR szName[TRAY_MAX_PATH];
    // The reader chooses which section supplies the name: the model's section or the one for the
    // user's language.
    if (!pfnRead(szDataFile, pszModelID, pszKey, szName))
        return 0;
    return JoinLibraryPath(pszOut, cchOut, szName, pszDriver, pszModelID, pszPrinter);
}

} // namespace

int ReadDriverSetting(WCHAR* pszOut, size_t cchOut, const WCHAR* pszValueName,
                      const WCHAR* pszDriver, const WCHAR* pszModelID, const WCHAR* pszPrinter) {
    if (!ClearOut(pszOut, cchOut))
        return 0;
    // The model ID is required here even though the lookup itself uses only the driver and printer
    // names.
    if (IsEmpty(pszDriver) || IsEmpty(pszModelID) || IsEmpty(pszValueName))
        return 0;
    WCHAR szKey[TRAY_MAX_PATH];
    if (!DriverKeyPath(szKey, pszDriver))
        return 0;
    std::wstring strValue = LookupSetting(szKey, pszValueName, pszDriver, pszPrinter);
    // An empty value counts as not found, and so does a value that fails to copy into the output.
    return !strValue.empty() && SafeCopy(pszOut, cchOut, strValue.c_str()) ? 1 : 0;
}

int GetInstallPath(WCHAR* pszOut, size_t cchOut, const WCHAR* pszDriver, const WCHAR* pszModelID,
                   const WCHAR* pszPrinter) {
    if (!ClearOut(pszOut, cchOut))
        return 0;
    WCHAR szPath[TRAY_MAX_PATH];
    if (!ReadDriverSetting(szPath, TRAY_MAX_PATH, L"InstallPath", pszDriver, pszModelID,
                           pszPrinter))
        return 0;
    size_t len = wcslen(szPath);
    // ReadDriverSetting succeeds only with a non-empty value, so len is at least 1. One trailing
    // backslash is dropped so FileExists tests the folder itself, and then exactly one is added
    // back: "C:\App\" and "C:\App" both give "C:\App\".
    if (szPath[len - 1] == L'\\')
        szPath[len - 1] = L'\0';
    if (!FileExists(szPath) || !SafeAppend(szPath, L"\\"))
        return 0;
    return SafeCopy(pszOut, cchOut, szPath) ? 1 : 0;
}

int FindDriverFile(WCHAR* pszOut, size_t cchOut, const WCHAR* pszValueName,
                   const WCHAR* pszDefaultName, const WCHAR* pszDriver, const WCHAR* pszModelID,
                   const WCHAR* pszPrinter) {
    if (!ClearOut(pszOut, cchOut))
        return 0;
    WCHAR szPath[TRAY_MAX_PATH];
    // Stops early when the driver's key path would not fit.
    if (!DriverKeyPath(szPath, pszDriver))
        return 0;
    // A configured path is used only when that file exists; otherwise the default name in the
    // install folder is tried.
    if (ReadDriverSetting(szPath, TRAY_MAX_PATH, pszValueName, pszDriver, pszModelID, pszPrinter) &&
        FileExists(szPath))
        return SafeCopy(pszOut, cchOut, szPath) ? 1 : 0;
    if (IsEmpty(pszDefaultName) ||
        !GetInstallPath(szPath, TRAY_MAX_PATH, pszDriver, pszModelID, pszPrinter) ||
        !SafeAppend(szPath, pszDefaultName) || !FileExists(szPath))
        return 0;
    return SafeCopy(pszOut, cchOut, szPath) ? 1 : 0;
}

int GetDataFilePath(WCHAR* pszOut, size_t cchOut, const WCHAR* pszDriver, const WCHAR* pszModelID,
                    const WCHAR* pszPrinter) {
    if (!ClearOut(pszOut, cchOut))
        return 0;
    if (IsEmpty(pszDriver) || IsEmpty(pszModelID))
        return 0;
    // An empty default name limits this step to the driver key's "Profile" value.
    if (FindDriverFile(pszOut, cchOut, L"Profile", L"", pszDriver, pszModelID, pszPrinter))
        return 1;
    // Fallback: the profile table key, whose value named by the model ID holds the data file path.
    std::wstring strPath = LookupSetting(kProfileTableKey, pszModelID, pszDriver, pszPrinter);
    return !strPath.empty() && SafeCopy(pszOut, cchOut, strPath.c_str()) ? 1 : 0;
}

int GetStatusProgramPath(WCHAR* pszOut, size_t cchOut, const WCHAR* pszDriver,
                         const WCHAR* pszModelID, const WCHAR* pszPrinter) {
    return FindDriverFile(pszOut, cchOut, L"N_SRUN", L"N_S20RN1.EXE", pszDriver, pszModelID,
                          pszPrinter);
}

int GetResDllPath(WCHAR* pszOut, size_t cchOut, const WCHAR* pszDriver, const WCHAR* pszModelID,
                  const WCHAR* pszPrinter) {
    return GetLibraryPath(pszOut, cchOut, L"ResDll", ReadLanguageLibraryName, pszDriver, pszModelID,
                          pszPrinter);
}

int GetBmpDllPath(WCHAR* pszOut, size_t cchOut, const WCHAR* pszDriver, const WCHAR* pszModelID,
                  const WCHAR* pszPrinter) {
    return GetLibraryPath(pszOut, cchOut, L"BmpDll", ReadModelLibraryName, pszDriver, pszModelID,
                          pszPrinter);
}

int GetPrnDllPath(WCHAR* pszOut, size_t cchOut, const WCHAR* pszDriver, const WCHAR* pszModelID,
                  const WCHAR* pszPrinter) {
    return GetLibraryPath(pszOut, cchOut, L"PrnDll", ReadModelLibraryName, pszDriver, pszModelID,
                          pszPrinter);
}

int GetModelIdFromDriver(const WCHAR* pszPrinter, const WCHAR* pszDriver, WCHAR* pszOut,
                         size_t cchOut) {
    if (!ClearOut(pszOut, cchOut) || IsEmpty(pszPrinter) || IsEmpty(pszDriver))
        return 1;
    WCHAR szKey[TRAY_MAX_PATH];
    if (!DriverKeyPath(szKey, pszDriver))
        return 1;
    std::wstring strModel = LookupSetting(szKey, L"ModelID", pszDriver, pszPrinter);
    // The copy's result is ignored, so the return stays 1.
    SafeCopy(pszOut, cchOut, strModel.c_str());
    return 1;
}

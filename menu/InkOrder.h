#pragma once
// The ink-order entry: shown only while the driver's ink-order key exists, and recognised by
// its parameter naming the "DepExe" program together with "MENU".
#include "menu/ExMenuConfig.h"
#include "settings/RegistryKey.h"

#include <windows.h>

// Whether the key "Software\NIVRO\<driver> IO_URL" exists under the local machine, in the
// system's registry or through the driver's registry library.
BOOL IsEnableInkOrder(const WCHAR* pszDriverName);

// Tests entries against the DepExe name. The menu key under the local machine is opened once;
// while it is open its values stand in for the configuration's parameters.
class CInkOrderTest {
public:
    CInkOrderTest(const WCHAR* pszDriverName, const CExMenuConfig& config);
    BOOL IsInkOrderMenu(int nID, const WCHAR* pszDepExe);
    // The first id from 920 on that is the ink-order entry, or 0.
    int FindInkOrderId(const WCHAR* pszDepExe);

private:
    const CExMenuConfig& m_config;
    CRegistryKey m_menuKey;
};

#pragma once
// The text fields of a command-line record, for the campaigns' checks.
#include "app/CmdLineInfo.h"

#include <string>
#include <vector>

inline std::vector<const std::wstring*> TextFields(const CCmdLineInfo& info) {
    return {&info.m_szPrinterName, &info.m_szDriverName, &info.m_szPortName, &info.m_szModelID,
            &info.m_szJ,           &info.m_szNVM,        &info.m_szT,        &info.m_szL,
            &info.m_szN,           &info.m_szIC,         &info.m_szX,        &info.m_szPS,
            &info.m_szRP,          &info.m_szParamFile};
}

/*
 * Creates a uniquely named, unset manual-reset event and closes its handle on destruction.
 */
#include "support/TestEvent.h"

#include "support/TestNames.h"

CTestEvent::CTestEvent() : m_name(UniqueName(L"TrayTestEvent")) {
    m_hEvent = CreateEventW(nullptr, TRUE, FALSE, m_name.c_str());
}

CTestEvent::~CTestEvent() {
    if (m_hEvent != nullptr)
        CloseHandle(m_hEvent);
}

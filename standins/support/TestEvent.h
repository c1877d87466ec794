#pragma once
// Named events that release several test processes together.
#include <windows.h>
#include <string>

// A uniquely named manual-reset event, not set.
class CTestEvent {
public:
    CTestEvent();
    ~CTestEvent();
    CTestEvent(const CTestEvent&) = delete;
    CTestEvent& operator=(const CTestEvent&) = delete;
    const std::wstring& Name() const { return m_name; }
    bool Set() const { return SetEvent(m_hEvent) != FALSE; }

private:
    std::wstring m_name;
    HANDLE m_hEvent = nullptr;
};

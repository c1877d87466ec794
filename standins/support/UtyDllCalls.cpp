#include "support/UtyDllCalls.h"

#include "support/TestNames.h"

namespace {

const WCHAR kLogVariable[] = L"UTYDLL_CALL_LOG";
const WCHAR kHoldVariable[] = L"UTYDLL_HOLD_EVENT";

} // namespace

std::wstring UtyDllPath() {
    return ModuleDir() + L"UTY.DLL";
}
std::wstring UtyDllNo2Path() {
    return ModuleDir() + L"UTY_NO2.DLL";
}

CUtyDllRecording::CUtyDllRecording(bool hold)
    : m_file(kLogVariable, L"utydll-calls"), m_eventName(UniqueName(L"UtyDllHold")),
      m_hEvent(nullptr) {
    if (hold) {
        // A manual-reset event stays set after Release, so every held call goes through, including
        // later ones, not just one waiter.
        m_hEvent = CreateEventW(nullptr, TRUE, FALSE, m_eventName.c_str());
        SetEnvironmentVariableW(kHoldVariable, m_eventName.c_str());
    }
}

CUtyDllRecording::~CUtyDllRecording() {
    Release();
    // Children started after this no longer see the variable, so their calls do not hold.
    SetEnvironmentVariableW(kHoldVariable, nullptr);
    if (m_hEvent != nullptr)
        CloseHandle(m_hEvent);
}

void CUtyDllRecording::Release() const {
    if (m_hEvent != nullptr)
        SetEvent(m_hEvent);
}

std::vector<UtyDllCall> CUtyDllRecording::Calls() const {
    std::vector<UtyDllCall> calls;
    for (const std::string& line : m_file.Lines()) {
        auto fields = RecordFields(line);
        // A line needs at least a name field and a thread field; shorter lines are skipped.
        if (fields.size() < 2)
            continue;
        const DWORD tid = static_cast<DWORD>(std::stoul(fields[1].second));
        if (fields[0].first == "call") {
            UtyDllCall call;
            call.function = fields[0].second;
            call.threadId = tid;
            // Fields 2 to 5 fill args[0] to args[3]; any fields beyond them are dropped.
            for (size_t i = 2; i < fields.size() && i < 6; ++i)
                call.args[i - 2] = FromUtf8(fields[i].second);
            calls.push_back(call);
            continue;
        }
        // A non-call line marks every still-open call with the same thread and function as done.
        for (UtyDllCall& call : calls) {
            if (!call.done && call.threadId == tid && call.function == fields[0].second)
                call.done = true;
        }
    }
    return calls;
}

bool CUtyDllRecording::WaitForCalls(size_t count, bool done, DWORD timeoutMs) const {
    return WaitUntil(
        [&] {
            size_t n = 0;
            for (const UtyDllCall& call : Calls())
                n += !done || call.done ? 1 : 0;
            return n >= count;
        },
        timeoutMs);
}

// The randomized campaigns of bench/ with small counts: each must find no fault.
#include "support/TestNames.h"
#include "support/TestProcess.h"

#include <gtest/gtest.h>
#include <string>

TEST(Campaigns, SmallCountsFindNoFault) {
    struct Case {
        const wchar_t* program;
        const wchar_t* args; // seed and count
    } cases[] = {
        {L"campaign_cmdline.exe", L"7 20000"},
        {L"campaign_setup_data.exe", L"7 1000"},
        {L"campaign_param_files.exe", L"7 1000"},
    };
    for (const Case& c : cases) {
        ChildOptions options;
        options.timeoutMs = 300000;
        ChildResult result = RunChild(ModuleDir() + c.program, c.args, options);
        EXPECT_TRUE(result.started) << c.program;
        EXPECT_TRUE(result.finished) << c.program;
        EXPECT_EQ(0u, result.exitCode) << c.program;
    }
}

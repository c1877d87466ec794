// Randomized campaign: random setup data files through the reader and the lookup, each answer
// compared with an independent model of the rules. Prints the count and every wrong answer.
// Usage: campaign_setup_data [seed] [count, default 100000]
#include "driverdata/OsVersion.h"
#include "driverdata/SetupData.h"
#include "driverdata/SetupDataFile.h"
#include "support/SetupDataModel.h"
#include "support/TestFiles.h"
#include "support/TestText.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// The same driver folder is given to every generated case and to ReadEnterListInDir, so the model
// and the lookup work from one folder.
const wchar_t kDriverDir[] = L"C:\\Drv";
// Questions asked of each file; the total printed is count times this, e.g. 100000 files give
// 2000000 questions.
constexpr int kQuestions = 20;

} // namespace

int main(int argc, char** argv) {
    unsigned seed = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 1;
    long count = argc > 2 ? std::atol(argv[2]) : 100000;
    std::mt19937 rng(seed);
    // Keeps the OS version the code sees at NT 5.1 for as long as main runs, so every file is read
    // under that one version.
    CScopedOsVersion xp(VER_PLATFORM_WIN32_NT, 5, 1);
    CTestDir dir;
    const std::wstring path = dir.File(L"SETUP.DAT");
    long faults = 0, answers = 0;
    for (long i = 0; i < count; ++i) {
        CSetupDataCase file(rng, kDriverDir);
        // Each case overwrites the same file, so only the current case's text is on disk.
        if (!WriteBytes(path, file.Text())) {
            std::printf("cannot write the file\n");
            return 2;
        }
        CSetupData data;
        CSetupDataFile reader;
        // The value list is read only after a load and a path list that succeed; otherwise the
        // questions are still asked of whatever was read, and compared just the same.
        if (reader.Load(path) && data.ReadPathList(reader) == 1)
            data.ReadEnterListInDir(kDriverDir, reader);
        for (int q = 0; q < kQuestions; ++q) {
            std::wstring key, name;
            file.RandomQuestion(rng, key, name);
            std::wstring expected = file.Expected(key, name);
            std::wstring answer = data.FindValue(key, name);
            // Counts the questions that got a non-empty answer.
            answers += !answer.empty();
            // Every mismatch is counted, but only the first ten are printed, each with the file's
            // text.
            if (answer != expected && ++faults <= 10)
                std::printf("file %ld: %s %s gives \"%s\", expected \"%s\"\n%s\n", i,
                            Narrow(key).c_str(), Narrow(name).c_str(), Narrow(answer).c_str(),
                            Narrow(expected).c_str(), file.Text().c_str());
        }
    }
    std::printf("setup data files (seed %u): %ld through the reader and the lookup, %ld "
                "questions (%ld answered), %ld wrong answers\n",
                seed, count, count * kQuestions, answers, faults);
    return faults == 0 ? 0 : 1;
}

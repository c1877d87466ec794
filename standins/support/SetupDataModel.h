#pragma once
// Random setup data files built from lines of known meaning, and the answers that a small,
// independent model of the lookup rules gives for them: an oracle for the reader and the lookup.
// The platform is taken to be NT 5.1 (set it with CScopedOsVersion while reading).
#include <random>
#include <string>
#include <vector>

class CSetupDataCase {
public:
    // Builds a file of up to maxLines lines; DRIVERDIR values expand to driverDir.
    CSetupDataCase(std::mt19937& rng, const std::wstring& driverDir, int maxLines = 60);

    const std::string& Text() const { return m_text; }
    // What a lookup must answer for the key path and value name.
    std::wstring Expected(const std::wstring& keyPath, const std::wstring& valueName) const;
    // A key path and a value name to ask, in varying letter case, often ones the file names.
    void RandomQuestion(std::mt19937& rng, std::wstring& keyPath, std::wstring& valueName) const;

private:
    struct PathEntry {
        std::wstring id, key;
    };
    struct EnterEntry {
        std::wstring id, name, value;
        bool isString;
    };
    void AddLine(std::mt19937& rng);

    std::wstring m_driverDir;
    std::string m_text;
    int m_section = 0; // 0 before the Install section, 1 inside it, 2 after it
    std::vector<PathEntry> m_paths;
    std::vector<EnterEntry> m_enters;
};

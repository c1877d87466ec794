/*
 * Generates random setup-data text line by line and builds, alongside it, a model of what a reader
 * should conclude. AddLine appends a line to the text. When that line lies inside the first
 * Install section and counts under the model's rules, AddLine also records key-path entries and
 * REGENTER values. Expected answers a key and value question from those records, and
 * RandomQuestion draws questions that often hit generated names. The same seed and driver folder
 * reproduce a case.
 */
#include "support/SetupDataModel.h"

#include "support/TestText.h"

namespace {

// Takes the draw modulo n, giving 0 to n-1. n must be positive.
int Pick(std::mt19937& rng, int n) {
    return static_cast<int>(rng() % static_cast<unsigned>(n));
}

// Widens byte by byte, which is enough for the ASCII text generated here.
std::wstring Wide(const std::string& s) {
    return std::wstring(s.begin(), s.end());
}

// Folds only ASCII a-z, so "k1" matches "K1" while any other characters must match exactly.
bool SameNoCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i], y = b[i];
        if (x >= L'a' && x <= L'z')
            x = static_cast<wchar_t>(x - 32);
        if (y >= L'a' && y <= L'z')
            y = static_cast<wchar_t>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// Tags and whether each holds on NT 5.1 in this build; "" ends a tag list.
struct Tag {
    const char* text;
    bool holds;
};
const Tag kTags[] = {{"WINNT", true},
                     {"winnt", true},
                     {"WIN9X", false},
                     {"WIN2KLATER", true},
                     {"WINNT40", false},
                     {"WIN2000", true},
                     {"ALL", true},
                     {"NONE", false},
                     {"BUILD64", sizeof(void*) == 8},
                     {"BUILD32", sizeof(void*) == 4}};

// Lowers each capital letter with a one-in-three chance, so "DRIVERDIR" may come back as
// "DrIVERdIR".
std::string RandomCase(std::mt19937& rng, std::string s) {
    for (char& ch : s)
        if (Pick(rng, 3) == 0 && ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch + 32);
    return s;
}

} // namespace

CSetupDataCase::CSetupDataCase(std::mt19937& rng, const std::wstring& driverDir, int maxLines)
    : m_driverDir(driverDir) {
    // At least one line and at most maxLines.
    int lines = 1 + Pick(rng, maxLines);
    for (int i = 0; i < lines; ++i)
        AddLine(rng);
}

void CSetupDataCase::AddLine(std::mt19937& rng) {
    const std::string id = std::string(Pick(rng, 8) ? "P" : "p") + std::to_string(Pick(rng, 3));
    const std::string name = std::string(Pick(rng, 8) ? "V" : "v") + std::to_string(Pick(rng, 4));
    const std::string token = "t" + std::to_string(rng() % 100000);
    std::string line;
    // Captured before the switch. A header line is therefore never itself inside the section, and
    // the line after [Install] is the first one inside.
    bool inSection = m_section == 1;
    // Before the section, only headers (0) and key paths (1 to 3) are drawn. Once inside or after
    // it, lines can also be junk (4), REGENTER without '=' (5), or values (6 to 15).
    switch (Pick(rng, m_section == 0 ? 4 : 16)) {
    case 0: { // a section header
        const char* const headers[] = {"[Install]", "[install]", "[INSTALL]", "[Other]",
                                       "[ Install ]"};
        // Before the section only the three Install spellings can be drawn, so the first header
        // opens it. Inside the section, any header closes it, including "[Install]". State 2 never
        // changes again.
        int h = Pick(rng, m_section == 0 ? 3 : 5);
        line = headers[h];
        if (m_section == 0 && h <= 2)
            m_section = 1;
        else if (m_section == 1)
            m_section = 2;
        break;
    }
    case 1:
    case 2:
    case 3: { // a key path
        const int form = Pick(rng, 5);
        const std::string key = "K" + std::to_string(Pick(rng, 3));
        const char* const prefixes[] = {"HKEY_LOCAL_MACHINE\\", "\"HKEY_LOCAL_MACHINE\\",
                                        "X\\HKEY_LOCAL_MACHINE\\", "hkey_local_machine\\",
                                        "HKLM\\"};
        std::string path = prefixes[form] + key + (form == 1 ? "\"" : "");
        // Only the plain, quoted and X-prefixed forms enter the model. The lower-case form and the
        // HKLM form are never recorded.
        bool usable = form <= 2;
        // One path in ten has an empty id and is not recorded.
        bool noId = Pick(rng, 10) == 0;
        line = "REGPATH=" + (noId ? std::string() : id) + "," + path;
        if (inSection && usable && !noId)
            m_paths.push_back({Wide(id), Wide(key)});
        break;
    }
    case 4:
        line = Pick(rng, 2) ? "// " + token : "X=" + token;
        break;
    case 5:
        line = "REGENTER " + id;
        break;
    default: { // a value
        EnterEntry entry{Wide(id), Wide(name), L"", true};
        std::string data;
        switch (Pick(rng, 4)) {
        case 0:
            data = std::to_string(Pick(rng, 100000));
            entry.isString = false;
            break;
        case 1:
            // DRIVERDIR is expanded only when spelled all in capitals. Any other casing is written
            // as lower-case "driverdir" and is expected verbatim.
            data = RandomCase(rng, "DRIVERDIR") == "DRIVERDIR" ? "DRIVERDIR+\\" + token
                                                               : "driverdir+\\" + token;
            entry.value = data[0] == 'D' ? m_driverDir + L"\\" + Wide(token) : Wide(data);
            break;
        default:
            data = "\"" + token + "\"";
            entry.value = Wide(token);
            break;
        }
        std::string nameField = Pick(rng, 2) ? "\"" + name + "\"" : name;
        line = "REGENTER=" + id + "," + nameField + "," + data;
        // Tag fields: the list ends at the first empty one; no tags apply everywhere, else
        // at least one tag must hold.
        bool applies = true;
        bool listed = false;
        bool ended = false;
        // Half the time there are no tag fields; otherwise there are one to three.
        for (int t = Pick(rng, 2) ? 1 + Pick(rng, 3) : 0; t > 0; --t) {
            // One field in six is left empty. An empty field ends the list, so tags after it still
            // appear in the text but no longer change applies.
            if (Pick(rng, 6) == 0) {
                line += ",";
                ended = true;
                continue;
            }
            const Tag& tag = kTags[Pick(rng, sizeof(kTags) / sizeof(kTags[0]))];
            line += std::string(",") + tag.text;
            if (ended)
                continue;
            // The first counted tag sets applies and later ones are ORed into it. For example,
            // WIN9X then WINNT gives true, while WIN9X alone gives false.
            applies = listed ? applies || tag.holds : tag.holds;
            listed = true;
        }
        // A value whose id and name repeat the entry recorded just before replaces it. Earlier,
        // non-adjacent duplicates stay, and Expected returns the first match.
        if (inSection && applies) {
            if (!m_enters.empty() && m_enters.back().id == entry.id &&
                m_enters.back().name == entry.name)
                m_enters.pop_back();
            m_enters.push_back(entry);
        }
        break;
    }
    }
    // The padding and trailing notes exercise trimming. An unpadded comment line gets no extra
    // note.
    if (Pick(rng, 5) == 0)
        line = "  " + line + " \t";
    if (Pick(rng, 6) == 0 && line.rfind("//", 0) != 0)
        line += " // note";
    const char* const ends[] = {"\r\n", "\n", "\r\n\r\n"};
    m_text += line + ends[Pick(rng, 3)];
}

std::wstring CSetupDataCase::Expected(const std::wstring& keyPath,
                                      const std::wstring& valueName) const {
    // If either list is empty there is no answer. The first path whose key matches without regard
    // to case decides the id, even when a later path repeats that key with another id.
    if (m_paths.empty() || m_enters.empty())
        return std::wstring();
    const PathEntry* path = nullptr;
    for (const PathEntry& p : m_paths)
        if (SameNoCase(p.key, keyPath)) {
            path = &p;
            break;
        }
    if (path == nullptr)
        return std::wstring();
    for (const EnterEntry& e : m_enters)
        if (SameNoCase(e.id, path->id) && SameNoCase(e.name, valueName))
            return e.isString ? e.value : std::wstring();
    return std::wstring();
}

void CSetupDataCase::RandomQuestion(std::mt19937& rng, std::wstring& keyPath,
                                    std::wstring& valueName) const {
    keyPath = Wide(RandomCase(rng, "K" + std::to_string(Pick(rng, 4))));
    valueName = Wide(RandomCase(rng, "V" + std::to_string(Pick(rng, 5))));
}

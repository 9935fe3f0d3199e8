// The key tables and cellcine(1) agree: every key a table binds is named in
// the manual page's KEYS and EDITOR sections, and every key a paragraph of
// those sections is headed by is bound in some table.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/editor_keys.h"
#include "movie/playback_keys.h"
#include "viewer/commands.h"
#include "viewer/name_editor.h"

namespace {

// A key as the manual page writes it, its "\-" read as "-".
std::string manualName(const KeySpec& key) {
    std::string name;
    if (key.mods & MOD_CTRL) name += "Ctrl+";
    if (key.mods & MOD_ALT) name += "Alt+";
    if (key.mods & MOD_SHIFT) name += "Shift+";
    switch (key.code) {
    case KeyCode::Char: {
        if (key.ch == ' ') return name + "space";
        char c = char(key.ch);
        if (key.mods && std::islower(uint8_t(c))) c = char(std::toupper(uint8_t(c)));
        return name + c;
    }
    case KeyCode::Up: return name + "\\(ua";
    case KeyCode::Down: return name + "\\(da";
    case KeyCode::Left: return name + "\\(<-";
    case KeyCode::Right: return name + "\\(->";
    case KeyCode::Home: return name + "Home";
    case KeyCode::End: return name + "End";
    case KeyCode::PageUp: return name + "Page Up";
    case KeyCode::PageDown: return name + "Page Down";
    case KeyCode::Insert: return name + "Insert";
    case KeyCode::Delete: return name + "Delete";
    case KeyCode::Backspace: return name + "Backspace";
    case KeyCode::Tab: return name + "Tab";
    case KeyCode::Enter: return name + "Enter";
    case KeyCode::Escape: return name + "Escape";
    default: break;
    }
    if (key.code >= KeyCode::F1 && key.code <= KeyCode::F12)
        return name + "F" + std::to_string(int(key.code) - int(KeyCode::F1) + 1);
    return name + "?";
}

template <class Action>
void addNames(std::set<std::string>& names, std::span<const KeyBinding<Action>> table) {
    for (const KeyBinding<Action>& row : table) names.insert(manualName(row.key));
}

// Every key of every table, as the manual page names it.
std::set<std::string> tableKeys() {
    std::set<std::string> names;
    addNames(names, frameViewKeys());
    addNames(names, panelKeys());
    addNames(names, playbackKeys());
    addNames(names, promptKeys());
    addNames(names, canvasKeys());
    addNames(names, frameKeys());
    addNames(names, blockKeys());
    addNames(names, floatingKeys());
    addNames(names, pickerKeys());
    addNames(names, questionKeys());
    addNames(names, formKeys());
    addNames(names, timelineKeys());
    names.insert(manualName(EDITOR_HELP_KEY));
    return names;
}

// The arguments of a .B or .BR line: quoted ones whole, the ", " and
// " to " separators of .BR kept as words of their own.
std::vector<std::string> markupWords(const std::string& line) {
    std::vector<std::string> words;
    size_t i = line.find(' ');
    while (i != std::string::npos && i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            size_t close = line.find('"', i + 1);
            word = line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
            i = close == std::string::npos ? line.size() : close + 1;
        } else {
            size_t end = line.find(' ', i);
            word = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end;
        }
        words.push_back(word);
    }
    return words;
}

// Expands "A to B": "0" to "9", "F1" to "F10", "Alt+1" to "Alt+0" (the
// digits in keyboard order).
std::vector<std::string> expandRange(const std::string& from, const std::string& to) {
    size_t plus = from.rfind('+');
    std::string prefix = plus == std::string::npos ? "" : from.substr(0, plus + 1);
    std::string first = from.substr(prefix.size()), last = to.substr(prefix.size());
    std::vector<std::string> out;
    if (first.size() > 1 && first[0] == 'F') {
        for (int n = std::stoi(first.substr(1)); n <= std::stoi(last.substr(1)); ++n)
            out.push_back(prefix + "F" + std::to_string(n));
        return out;
    }
    std::string order = first == "1" && last == "0" ? "1234567890" : "";
    if (order.empty())
        for (char c = first[0]; c <= last[0]; ++c) order += c;
    for (char c : order) out.push_back(prefix + c);
    return out;
}

struct Manual {
    std::set<std::string> marked; // every word of a .B or .BR line
    std::set<std::string> headed; // the keys that head a .TP paragraph
    std::string text;             // the sections' whole text
};

Manual readManual() {
    Manual m;
    const char* source = std::getenv("CELLCINE_SOURCE_DIR");
    if (!source) ADD_FAILURE() << "CELLCINE_SOURCE_DIR names the source tree";
    std::ifstream in(std::string(source ? source : ".") + "/docs/cellcine.1.in");
    if (!in) ADD_FAILURE() << "cannot read docs/cellcine.1.in";
    bool inKeys = false, afterTp = false;
    for (std::string line; std::getline(in, line);) {
        for (size_t at; (at = line.find("\\-")) != std::string::npos;) line.replace(at, 2, "-");
        if (line.rfind(".SH ", 0) == 0) inKeys = line == ".SH KEYS" || line == ".SH EDITOR";
        if (!inKeys) continue;
        m.text += line + "\n";
        bool markup = line.rfind(".B ", 0) == 0 || line.rfind(".BR ", 0) == 0;
        if (markup) {
            std::vector<std::string> words =
                line.rfind(".B ", 0) == 0 ? std::vector<std::string>{line.substr(3)} : markupWords(line);
            std::vector<std::string> keys;
            for (size_t i = 0; i < words.size(); ++i) {
                if (words[i] == ", " || words[i] == " or " || words[i] == " and ") continue;
                if (words[i] == " to " && !keys.empty() && i + 1 < words.size()) {
                    std::string from = keys.back();
                    keys.pop_back();
                    for (const std::string& k : expandRange(from, words[++i])) keys.push_back(k);
                    continue;
                }
                keys.push_back(words[i]);
            }
            for (const std::string& k : keys) {
                // "Shift+arrows" names the four of them.
                std::vector<std::string> named{k};
                if (k == "Shift+arrows") named = {"Shift+\\(ua", "Shift+\\(da", "Shift+\\(<-", "Shift+\\(->"};
                for (const std::string& n : named) {
                    m.marked.insert(n);
                    if (afterTp) m.headed.insert(n);
                }
            }
        }
        afterTp = line == ".TP";
    }
    return m;
}

// Whether `word` stands in `text` as a word of its own, in any case.
bool hasWord(const std::string& text, const std::string& word) {
    auto lower = [](std::string s) {
        for (char& c : s) c = char(std::tolower(uint8_t(c)));
        return s;
    };
    std::string t = lower(text), w = lower(word);
    for (size_t at = t.find(w); at != std::string::npos; at = t.find(w, at + 1)) {
        bool startOk = at == 0 || !std::isalnum(uint8_t(t[at - 1]));
        bool endOk = at + w.size() >= t.size() || !std::isalnum(uint8_t(t[at + w.size()]));
        if (startOk && endOk) return true;
    }
    return false;
}

TEST(KeyManual, EveryKeyOfATableIsInTheManualPage) {
    Manual m = readManual();
    for (const std::string& key : tableKeys()) {
        // A named key may be named in the prose; a single character must be marked up.
        bool found = m.marked.count(key) || (key.size() > 1 && hasWord(m.text, key));
        EXPECT_TRUE(found) << key << " is bound in a table but not in cellcine(1)";
    }
}

TEST(KeyManual, EveryKeyTheManualPageListsIsInATable) {
    Manual m = readManual();
    std::set<std::string> keys = tableKeys();
    ASSERT_FALSE(m.headed.empty());
    for (const std::string& key : m.headed)
        EXPECT_TRUE(keys.count(key)) << key << " heads a paragraph of cellcine(1) but no table binds it";
}

} // namespace

/*
 * Holds all settings as text in one static map, keyed by dotted names; numbers are parsed at each
 * look-up.
 */
#include "engine/settings.h"

#include <unordered_map>

namespace eng {

namespace {
std::unordered_map<std::string, std::string>& store() {
    static std::unordered_map<std::string, std::string> s;
    return s;
}
}  // namespace

void settings_load(const std::vector<data_line>& lines) {
    for (const data_line& l : lines) {
        if (l.size() < 2) l.fail("a setting needs a key and a value");
        std::string key;
        // Every field but the last goes into the key: "a b 5" stores "5" under "a.b".
        for (std::size_t i = 0; i + 1 < l.size(); ++i) key += (i ? "." : "") + l.tok[i];
        // Loads add up until settings_clear, so a key repeated in a later load fails as well;
        // setting_set overwrites instead.
        if (store().count(key)) l.fail("setting '" + key + "' given twice");
        store()[key] = l.tok.back();
    }
}

void settings_clear() { store().clear(); }
bool setting_exists(const std::string& key) { return store().count(key) != 0; }

std::string setting_text(const std::string& key, const std::string& def) {
    auto it = store().find(key);
    return it == store().end() ? def : it->second;
}

// Text that doesn't parse as a number gives the default, just like a missing key.
double setting_num(const std::string& key, double def) {
    double v;
    auto it = store().find(key);
    return it != store().end() && parse_real(it->second, v) ? v : def;
}

void setting_set(const std::string& key, const std::string& value) { store()[key] = value; }

}  // namespace eng

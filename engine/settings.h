// Settings from a data file in the repository: "KEY PART... VALUE" lines, looked up by the
// key parts joined with dots ("link store ios" -> "link.store.ios").
#pragma once
#include <string>
#include <vector>

#include "engine/data.h"

namespace eng {

void settings_load(const std::vector<data_line>& lines);
void settings_clear();
bool setting_exists(const std::string& key);
std::string setting_text(const std::string& key, const std::string& def = "");
double setting_num(const std::string& key, double def);
void setting_set(const std::string& key, const std::string& value);

}  // namespace eng

#include "files/manager/logs/log_settings.h"

namespace filekeeper {

std::optional<std::vector<std::string>> split_log_setting(const std::string& value, bool skip_leading_blanks,
                                                          size_t max_fields) {
  std::vector<std::string> fields;
  size_t at = 0;
  bool quoted = false;
  while (at <= value.size() && fields.size() < max_fields) {
    if (skip_leading_blanks) {
      while (at < value.size() && value[at] == ' ') ++at;
    }
    std::string field;
    bool last = fields.size() + 1 == max_fields;
    while (at < value.size() && (quoted || value[at] != ',' || last)) {
      if (value[at] == '"') quoted = !quoted;
      else field += value[at];
      ++at;
    }
    fields.push_back(field);
    if (at >= value.size()) break;
    ++at;  // the comma
  }
  if (quoted) return std::nullopt;
  return fields;
}

}  // namespace filekeeper

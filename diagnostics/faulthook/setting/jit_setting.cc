#include "diagnostics/faulthook/setting/jit_setting.h"

namespace faulthook {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

size_t skip_blanks(std::string_view text, size_t at) {
  while (at < text.size() && is_blank(text[at])) ++at;
  return at;
}

// Runs from `at` to the first of `stops` or the end.
size_t run_to(std::string_view text, size_t at, std::string_view stops) {
  while (at < text.size() && stops.find(text[at]) == std::string_view::npos) ++at;
  return at;
}

}  // namespace

std::string_view trim_blanks(std::string_view text) {
  size_t begin = skip_blanks(text, 0);
  size_t end = text.size();
  while (end > begin && is_blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string upper_ascii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

void parse_tool_part(std::string_view text, JitSetting& setting) {
  size_t at = skip_blanks(text, 0);
  size_t token_end = run_to(text, at, " \t/");
  if (token_end < text.size() && text[token_end] == '/') {
    setting.server = std::string(text.substr(at, token_end - at));
    at = token_end + 1;
    token_end = run_to(text, at, " \t");
  }
  setting.tool = upper_ascii(text.substr(at, token_end - at));
  if (token_end < text.size()) setting.arguments = std::string(text.substr(skip_blanks(text, token_end + 1)));
}

JitSetting parse_jit_setting(std::string_view text) {
  text = text.substr(0, kSettingBytes);
  JitSetting setting;
  size_t at = skip_blanks(text, 0);
  size_t comma = run_to(text, at, ",");
  std::string kind = upper_ascii(trim_blanks(text.substr(at, comma - at)));
  at = comma < text.size() ? skip_blanks(text, comma + 1) : comma;
  parse_tool_part(text.substr(at), setting);
  if (setting.server.empty() && setting.tool.empty()) {
    setting.tool = "ZIVE";
    setting.arguments.clear();
  }
  if (kind.empty() || kind == "ALLERR") {
    setting.kind = ErrorKind::kAll;
  } else if (kind == "NO") {
    setting.kind = ErrorKind::kNone;
  } else if (kind == "CBLERR") {
    setting.kind = ErrorKind::kCobolOnly;
  } else if (kind == "APLERR") {
    setting.kind = ErrorKind::kApplicationOnly;
  } else {
    setting.invalid_kind = true;
  }
  return setting;
}

}  // namespace faulthook

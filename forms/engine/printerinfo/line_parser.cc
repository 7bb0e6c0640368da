// The printer information text, line by line: a line that does not open
// with a capital letter is a comment; a keyword runs to the first blank,
// tab or line feed; its value is one token, or a quoted text that stops at
// the closing quote, a tab or the line feed. A wrong line only loses itself.
#include <cstring>
#include <string>
#include <string_view>

#include "forms/engine/printerinfo/file_loading.h"
#include "forms/engine/printerinfo/special_lines.h"

namespace printerinfo {
namespace {

constexpr size_t kKeywordLimit = 31;
constexpr size_t kValueLimit = 1039;

enum Index : int32_t {
  kInclude = 86, kMapInfo = 87, kMapFont = 98, kSerial = 192, kUnicodeN = 212, kUnicodeW = 213, kHyphTop = 217,
  kHyphEnd = 218,
};

// A memory shortage stops the parse; the open then fails.
void note_out_code(PrintInfTbl* table, int32_t code, int32_t* out_code) {
  *out_code = code;
  if (code == kOutNoMemory) table->flags = static_cast<uint16_t>(table->flags | kFlagOutOfMemory);
}

// One line without its line feed.
void parse_line(PrintInfTbl* table, std::string_view line, int32_t* out_code) {
  if (line.empty() || line.front() < 'A' || line.front() > 'Z') return;
  size_t end = 0;
  while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
  const std::string keyword(line.substr(0, end < kKeywordLimit ? end : kKeywordLimit));
  std::string_view rest = line.substr(end);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '\r')) rest.remove_prefix(1);
  if (rest.empty()) return;
  int32_t out = kOutOk;
  const int32_t index = pinf_keyword_index(table, keyword.c_str(), &out);
  if (index < 0) {
    *out_code = out;
    return;
  }
  switch (index) {
    case kMapInfo:
      pinf_mapinfo_line(table, rest);
      return;
    case kMapFont:
      if (pinf_mapfont_line(table, rest) != kOutOk) *out_code = kOutBadValue;
      return;
    case kSerial:
      pinf_serial_line(table, rest);
      return;
    case kHyphTop:
    case kHyphEnd:
      pinf_hyphen_line(table, index == kHyphTop, rest);
      return;
    case kUnicodeN:
    case kUnicodeW:
      if (const int32_t code = pinf_unicode_line(table, index == kUnicodeW, rest); code != kOutOk) {
        note_out_code(table, code, out_code);
      }
      return;
    default:
      break;
  }
  std::string_view value;
  if (rest.front() == '"') {
    rest.remove_prefix(1);
    const size_t stop = rest.find_first_of("\"\t");
    value = rest.substr(0, stop);
    // A value that runs to the end of the line leaves its carriage return.
    if (stop == std::string_view::npos && !value.empty() && value.back() == '\r') value.remove_suffix(1);
  } else {
    const size_t stop = rest.find_first_of(" \t");
    value = rest.substr(0, stop);
    if (stop == std::string_view::npos && !value.empty() && value.back() == '\r') value.remove_suffix(1);
  }
  const std::string kept(value.substr(0, kValueLimit));
  if (index == kInclude) {
    // One level only: inside an included file INCLUDE lines are skipped.
    if ((table->flags & kFlagParsingInclude) != 0) return;
    if (pinf_include_file(table, kept.c_str(), out_code) != 0) note_out_code(table, *out_code, out_code);
    return;
  }
  if (const int32_t list = pinf_list_of_keyword(index); list >= 0) {
    int32_t code = kOutOk;
    pinf_list_append(table, kept.c_str(), &code, static_cast<PinfListId>(list));
    note_out_code(table, code, out_code);
    return;
  }
  pinf_set_value(table, index, kept.c_str(), out_code);
}

}  // namespace

void pinf_parse_text(PrintInfTbl* table, const char* text, size_t length, int32_t* out_code) {
  std::string_view rest(text, length);
  while (!rest.empty()) {
    const size_t feed = rest.find('\n');
    if (feed == std::string_view::npos) {
      // Text past the last line feed is not a line.
      break;
    }
    parse_line(table, rest.substr(0, feed), out_code);
    if ((table->flags & kFlagOutOfMemory) != 0) break;
    rest.remove_prefix(feed + 1);
  }
}

}  // namespace printerinfo

// The keyword lines with grammars of their own: MAPINFO, MAPFONT,
// SERIALNUMBER!!!, HYPHTOP and HYPHEND. Each gets the rest of the line
// after the keyword (up to and without its line feed); a malformed line
// stores nothing.
#include "forms/engine/printerinfo/special_lines.h"

#include <cstring>

namespace printerinfo {
namespace {

constexpr const char* kMapInfoCodes[kMapInfoSlots][2] = {
    {"FORMSIZE", "A2"}, {"FORMSIZE", "A3"}, {"FORMSIZE", "A4"}, {"FORMSIZE", "A5"}, {"FORMSIZE", "A6"},
    {"FORMSIZE", "B3"}, {"FORMSIZE", "B4"}, {"FORMSIZE", "B5"}, {"FORMSIZE", "B6"}, {"FORMSIZE", "PS"},
    {"FORMSIZE", "LT"}, {"FORMSIZE", "LG"}, {"FORMSIZE", "OT"}, {"SUPLY", "H1"},    {"SUPLY", "H2"},
    {"SUPLY", "H3"},    {"SUPLY", "H4"},    {"SUPLY", "H5"},    {"SUPLY", "H6"},    {"SUPLY", "H7"},
    {"SUPLY", "H8"},    {"SUPLY", "H9"},    {"SUPLY", "H10"},   {"SUPLY", "H11"},   {"SUPLY", "H12"},
    {"SUPLY", "H13"},   {"SUPLY", "H14"},   {"SUPLY", "H15"},   {"SUPLY", "MA"},    {"SUPLY", "CF"},
    {"SUPLY", "CA"},    {"SUPLY", "AT"},    {"SUPLY", "OT"},    {"FORMKIND", "F"},
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool is_word(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

void skip_spaces(std::string_view& rest) {
  while (!rest.empty() && is_space(rest.front())) rest.remove_prefix(1);
}
void skip_blanks(std::string_view& rest) {
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
}
void skip_blanks_and_tabs(std::string_view& rest) {
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
}

std::string_view take_word(std::string_view& rest) {
  size_t n = 0;
  while (n < rest.size() && is_word(rest[n])) ++n;
  const std::string_view word = rest.substr(0, n);
  rest.remove_prefix(n);
  return word;
}

// A text in double quotes; false when it does not open or close on the line.
bool take_quoted(std::string_view& rest, std::string_view& text) {
  if (rest.empty() || rest.front() != '"') return false;
  const size_t close = rest.find('"', 1);
  if (close == std::string_view::npos) return false;
  text = rest.substr(1, close - 1);
  rest.remove_prefix(close + 1);
  return true;
}

void put(char* slot, size_t limit, std::string_view text) {
  const size_t n = text.size() < limit ? text.size() : limit;
  if (n > 0) std::memcpy(slot, text.data(), n);
  slot[n] = '\0';
}

}  // namespace

int32_t pinf_map_info_slot(const char* kind, const char* code) {
  for (int32_t i = 0; i < kMapInfoSlots; ++i) {
    if (std::strcmp(kMapInfoCodes[i][0], kind) == 0 && std::strcmp(kMapInfoCodes[i][1], code) == 0) return i;
  }
  return -1;
}

void pinf_mapinfo_line(PrintInfTbl* table, std::string_view rest) {
  skip_spaces(rest);
  const std::string_view kind = take_word(rest);
  if (kind.empty()) return;
  skip_blanks(rest);
  if (rest.empty() || rest.front() != ',') return;
  rest.remove_prefix(1);
  skip_blanks(rest);
  const std::string_view code = take_word(rest);
  if (code.empty()) return;
  skip_blanks(rest);
  if (rest.empty() || rest.front() != '=') return;
  rest.remove_prefix(1);
  skip_blanks(rest);
  std::string_view name;
  if (!take_quoted(rest, name)) return;
  const int32_t slot = pinf_map_info_slot(std::string(kind).c_str(), std::string(code).c_str());
  if (slot >= 0) put(table->map_info[slot], kMapInfoLimit, name);
}

int32_t pinf_mapfont_line(PrintInfTbl* table, std::string_view rest) {
  skip_spaces(rest);
  std::string_view font;
  std::string_view replacement;
  if (!take_quoted(rest, font)) return kOutOk;
  // Blanks or tabs may separate the two names: a file this library saved
  // has a tab there, a file written by hand usually blanks.
  skip_blanks_and_tabs(rest);
  if (!take_quoted(rest, replacement)) return kOutOk;
  font = font.substr(0, kMapFontNameLimit);
  int32_t pair = 0;
  while (pair < table->map_font_count && font != table->map_fonts[pair][0]) ++pair;
  if (pair == table->map_font_count) {
    // The pair block holds 255 pairs; a further new font is reported.
    if (pair >= kMapFontPairs) return kOutBadValue;
    put(table->map_fonts[pair][0], kMapFontNameLimit, font);
    ++table->map_font_count;
  }
  put(table->map_fonts[pair][1], kMapFontNameLimit, replacement);
  return kOutOk;
}

void pinf_serial_line(PrintInfTbl* table, std::string_view rest) {
  skip_spaces(rest);
  const bool quoted = !rest.empty() && rest.front() == '"';
  if (quoted) rest.remove_prefix(1);
  size_t n = 0;
  uint32_t number = 0;
  while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9' && number <= kSerialSlots) {
    number = number * 10 + static_cast<uint32_t>(rest[n] - '0');
    ++n;
  }
  while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9') ++n;  // too long: out of range anyway
  if (n == 0) return;
  rest.remove_prefix(n);
  if (quoted) {
    if (rest.empty() || rest.front() != '"') return;
    rest.remove_prefix(1);
  }
  if (number < 1 || number > kSerialSlots) return;
  skip_spaces(rest);
  std::string_view text;
  if (!take_quoted(rest, text)) return;
  put(table->serial_numbers[number - 1], kSerialLimit, text);
}

void pinf_hyphen_line(PrintInfTbl* table, bool top, std::string_view rest) {
  skip_spaces(rest);
  size_t n = 0;
  while (n < rest.size() && !is_space(rest[n]) && rest[n] != '\0') ++n;
  put(top ? table->hyphen_top : table->hyphen_end, kHyphenLimit, rest.substr(0, n));
}

}  // namespace printerinfo

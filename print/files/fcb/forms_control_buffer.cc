/*
 * Turns a definition text into two tables indexed by line number, one of line spacings and one of
 * channel stops. Parsing makes several passes over the same text: a first pass admits only known
 * items, then the channels, the form length and the spacings are each searched for separately, so
 * the order of items does not matter. The first pass is loose about what stands inside the
 * brackets, and the later ones refuse what it let through. Vertical space is counted down in 1/240
 * inch, and the page length is the number of lines that fitted.
 */
#include "print/files/fcb/forms_control_buffer.h"

#include <cstring>

namespace printfiles {
namespace {

// In tenths of an inch. The longest form has 159 * 24 = 3816 units, which at 12 lines per inch (20
// units each) makes 190 lines, so a page length fits both the table and a byte.
constexpr int32_t kMinimumForm = 35;
constexpr int32_t kMaximumForm = 159;
// The last table index. A stop may lie below the end of the page, as the limit is the table and
// not the form.
constexpr int kMaximumLine = 199;
constexpr int kChannels = 12;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool starts(const char* at, const char* word) { return std::strncmp(at, word, std::strlen(word)) == 0; }

int32_t units_per_line(int32_t lines_per_inch) { return kUnitsPerInch / lines_per_inch; }

// Must come before units_per_line: it keeps out 0, which would divide by zero, and the -1 of a
// failed read. The three values divide 240 exactly, into 40, 30 and 20 units.
bool valid_spacing(int32_t lines_per_inch) {
  return lines_per_inch == 6 || lines_per_inch == 8 || lines_per_inch == 12;
}

// Skips past the next ")" (or to the end of the text).
const char* past_close(const char* at) {
  const char* close = std::strchr(at, ')');
  return close != nullptr ? close + 1 : at + std::strlen(at);
}

// The LPI item from its "(" past its matching ")"; null when the text ends
// inside it.
const char* past_lpi(const char* at) {
  // Groups nest inside the item, so the first ")" is not its end. `at` must point to the opening
  // bracket, or the depth would never return to 0 at the right place.
  int depth = 0;
  for (; *at != '\0'; ++at) {
    if (*at == '(') ++depth;
    if (*at == ')' && --depth == 0) return at + 1;
  }
  return nullptr;
}

// Step 1: only CH, LPI, SIZE and FORM items, the last three once each.
bool items_valid(const char* text) {
  bool lpi = false, size = false, form = false;
  const char* at = text;
  while (*at != '\0') {
    if (*at == ' ' || *at == ',') {
      ++at;
    } else if (starts(at, "CH")) {
      // Only skipped here: "CH1 (4)" gets through and is refused when the stops are read.
      at = past_close(at);
    } else if (starts(at, "LPI(")) {
      if (lpi) return false;
      lpi = true;
      at = past_lpi(at + 3);
      if (at == nullptr) return true;  // the LPI step finds the end of the text
    } else if (starts(at, "SIZE(") || starts(at, "FORM(")) {
      bool& seen = *at == 'S' ? size : form;
      if (seen) return false;
      seen = true;
      at = past_close(at);
    } else {
      return false;
    }
  }
  return true;
}

// Step 3: every CH item's stops.
bool read_channel_stops(const char* text, uint8_t* channels) {
  for (const char* at = std::strstr(text, "CH"); at != nullptr; at = std::strstr(at, "CH")) {
    at += 2;
    int32_t channel = ReadFcbNumber(at);
    if (channel < 1 || channel > kChannels) return false;
    if (*at != '(' || at[1] == '\0') return false;
    ++at;
    while (true) {
      int32_t line = ReadFcbNumber(at);
      if (line < 1 || line > kMaximumLine) return false;
      // A line holds one channel and the later stop wins. "CH1(4) CH2(4)" therefore loses channel
      // 1 and is refused by the caller.
      channels[line] = static_cast<uint8_t>(channel);
      if (*at == ')') break;
      if (*at != ',') return false;
      ++at;
    }
  }
  return true;
}

bool has_channel_one(const uint8_t* channels) {
  for (int line = 1; line <= kMaximumLine; ++line) {
    if (channels[line] == 1) return true;
  }
  return false;
}

// Steps 5 and 6: SIZE or FORM, else 110; -1 for a broken rule.
int32_t read_form_length(const char* text) {
  int32_t length = kDefaultFormLength;
  bool sized = false;
  if (const char* at = std::strstr(text, "SIZE(")) {
    at += 5;
    length = ReadFcbNumber(at);
    if (length < kMinimumForm || length > kMaximumForm || *at != ')') return -1;
    sized = true;
  }
  if (const char* at = std::strstr(text, "FORM(")) {
    // Both items are looked for whatever their order, so either order of SIZE and FORM is refused.
    if (sized) return -1;
    at += 5;
    struct Paper {
      const char* code;
      int32_t portrait;
      int32_t landscape;
    };
    static constexpr Paper kPapers[] = {{"A3", 159, 110}, {"A4", 110, 77}, {"A5", 77, 54},
                                        {"B4", 136, 95},  {"B5", 95, 67},  {"LT", 105, 79}};
    const Paper* paper = nullptr;
    for (const Paper& candidate : kPapers) {
      if (starts(at, candidate.code)) paper = &candidate;
    }
    if (paper == nullptr) return -1;
    at += 2;
    if (starts(at, ")") || starts(at, ",PORT)")) return paper->portrait;
    if (starts(at, ",LAND)")) return paper->landscape;
    return -1;
  }
  return length;
}

// Lines at `lines_per_inch` from `line` on, as many as the space holds.
int fill_lines(uint8_t* line_spacing, int line, int32_t& space, int32_t lines_per_inch) {
  int32_t units = units_per_line(lines_per_inch);
  // `line` is the last line filled, 0 at the start. Space smaller than one line is dropped without
  // an error.
  while (space >= units && line < kFcbTableSize - 1) {
    line_spacing[++line] = static_cast<uint8_t>(lines_per_inch);
    space -= units;
  }
  return line;
}

// Step 8: the LPI groups after "LPI("; the page length, or -1.
int read_line_spacing(const char* at, uint8_t* line_spacing, int32_t space) {
  int line = 0;
  while (true) {
    // After counted groups the rest is filled at 6 lines per inch. For "LPI((6,10),(12,5))" on 110
    // tenths, 2640 - 400 - 100 = 2140 units leave 53 lines.
    if (*at == ')') return fill_lines(line_spacing, line, space, 6);
    if (*at == ',') {
      ++at;
      continue;
    }
    if (*at != '(') return -1;
    ++at;
    int32_t lines_per_inch = ReadFcbNumber(at);
    if (!valid_spacing(lines_per_inch)) return -1;
    if (*at == ',' && at[1] == ')') ++at;
    if (*at == ')') {
      // The rest of the form at this spacing; the item must close here.
      if (at[1] != ')') return -1;
      return fill_lines(line_spacing, line, space, lines_per_inch);
    }
    if (*at != ',') return -1;
    ++at;
    int32_t count = ReadFcbNumber(at);
    if (count < 0 || *at != ')') return -1;
    ++at;
    int32_t units = units_per_line(lines_per_inch);
    for (int32_t i = 0; i < count; ++i) {
      // A counted group has to fit completely: 66 lines at 6 use up the 2640 units, so "(6,67)" is
      // refused and not shortened.
      if (space < units || line >= kFcbTableSize - 1) return -1;
      line_spacing[++line] = static_cast<uint8_t>(lines_per_inch);
      space -= units;
    }
  }
}

}  // namespace

int32_t ReadFcbNumber(const char*& cursor) {
  const char* at = cursor;
  if (!is_digit(at[0])) return -1;
  int32_t number = at[0] - '0';
  int digits = 1;
  // The end of the text matters only after one or two digits. "12" gives -1, but "999" is accepted
  // because the third digit ends the loop. The cursor moves on success only.
  while (digits < 3) {
    if (at[digits] == '\0') return -1;
    if (!is_digit(at[digits])) break;
    number = number * 10 + (at[digits] - '0');
    ++digits;
  }
  cursor = at + digits;
  return number;
}

int32_t DefaultFcb(uint8_t* line_spacing, uint8_t* channels) {
  std::memset(line_spacing, 0, kFcbTableSize);
  std::memset(channels, 0, kFcbTableSize);
  line_spacing[0] = channels[0] = kDefaultPageLength;
  for (int line = 1; line <= kDefaultPageLength; ++line) line_spacing[line] = 6;
  for (int channel = 1; channel <= 12; ++channel) {
    channels[kDefaultChannelLines[channel - 1]] = static_cast<uint8_t>(channel);
  }
  return kDefaultFormLength;
}

int32_t ParseFcbDefinition(const char* text, uint8_t* line_spacing, uint8_t* channels) {
  if (text == nullptr || !items_valid(text)) return -1;
  std::memset(line_spacing, 0, kFcbTableSize);
  std::memset(channels, 0, kFcbTableSize);
  if (!read_channel_stops(text, channels)) return -1;
  if (!has_channel_one(channels)) {
    if (channels[4] != 0) return -1;
    channels[4] = 1;
  }
  int32_t form_length = read_form_length(text);
  if (form_length < 0) return -1;
  int32_t space = form_length * kUnitsPerTenthInch;
  int page_length;
  if (const char* lpi = std::strstr(text, "LPI(")) {
    page_length = read_line_spacing(lpi + 4, line_spacing, space);
    if (page_length < 0) return -1;
  } else {
    page_length = fill_lines(line_spacing, 0, space, 6);
  }
  // Set last, after both tables have been cleared and filled.
  line_spacing[0] = channels[0] = static_cast<uint8_t>(page_length);
  return form_length;
}

}  // namespace printfiles

// Checking and storing one keyword value by its row: choices, numbers and
// texts generically, and the keywords with a grammar of their own. A
// rejected value leaves both the text and the coded value as they were,
// except STREAM and BARFNC1 to BARFNC4, which reset to their "not set" form.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "forms/engine/printerinfo/keyword_rows.h"
#include "forms/engine/printerinfo/table_operations.h"

namespace printerinfo {
namespace {

// These are row indexes into `codes` and the keyword table, so each must stay equal to its
// keyword's row. MAPINFO and BARFNC are tested as first-to-last ranges, which needs their rows to
// stay adjacent.
enum Index : int32_t {
  kMedsuf = 29, kEucGaiji = 62, kRepKanji = 63, kRepAnk = 64, kScalePer = 69, kFontNnn = 88, kPrtPage = 95,
  kStream = 128, kLfCode = 144, kBarNwRatio = 148, kMapInfoFirst = 152, kMapInfoLast = 154, kBarFnc1 = 159,
  kBarFnc4 = 162, kStamp = 215, kPreviewZoom = 224, kPadAnk = 238,
};

void put_text(PrintInfTbl* table, int32_t index, std::string_view value) { pinf_put_text(table, index, value); }
std::optional<int32_t> choice_code(const char* accepted, std::string_view value) {
  return pinf_choice_code(accepted, value);
}

// A value of decimal digits only; empty reads 0. A number that does not fit
// in 32 bits is rejected, never wrapped into range.
std::optional<uint32_t> decimal(std::string_view value, int32_t most_digits) {
  // A `most_digits` of 0 means no limit on length. Leading zeros count as digits, so "0012" fails
  // a limit of 3.
  if (most_digits > 0 && value.size() > static_cast<size_t>(most_digits)) return std::nullopt;
  uint64_t result = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    result = result * 10 + static_cast<uint64_t>(c - '0');
    // Testing after each digit keeps `result` within 32 bits before the next multiplication, so
    // the 64-bit sum cannot overflow however long the text is.
    if (result > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(result);
}

// Whether a number lies in one of "lo-hi|lo-hi|n" ranges.
bool in_ranges(const char* ranges, uint32_t number) {
  // With "1-3|8" and number 8, the first range fails, `rest` becomes "8", and the missing dash
  // makes both bounds 8. An empty list accepts nothing. Both sides of a dash must be digits that
  // fit 32 bits, because the results are dereferenced unchecked.
  std::string_view rest(ranges);
  while (!rest.empty()) {
    const size_t bar = rest.find('|');
    const std::string_view range = rest.substr(0, bar);
    const size_t dash = range.find('-');
    const uint32_t low = *decimal(range.substr(0, dash), 0);
    const uint32_t high = dash == std::string_view::npos ? low : *decimal(range.substr(dash + 1), 0);
    if (number >= low && number <= high) return true;
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  return false;
}

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// Call this only after `is_hex`. Setting bit 0x20 folds upper case to lower, so 'B' becomes 'b'
// and gives 11.
uint8_t hex_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  return static_cast<uint8_t>((c | 0x20) - 'a' + 10);
}
std::optional<uint8_t> hex_byte(std::string_view value) {
  if (value.size() != 2 || !is_hex(value[0]) || !is_hex(value[1])) return std::nullopt;
  return static_cast<uint8_t>(hex_value(value[0]) * 16 + hex_value(value[1]));
}

// The gap from 0xA0 to 0xDF matters: in Shift JIS those bytes are single-byte characters,
// including half-width katakana, not the first half of a pair.
bool is_shift_jis_lead(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

struct Colour {
  char letter;
  uint8_t rgb[3];
};
constexpr Colour kStampColours[] = {
    {'W', {255, 255, 255}}, {'R', {255, 0, 0}}, {'G', {0, 255, 0}},   {'B', {0, 0, 255}},
    {'C', {0, 255, 255}},   {'M', {255, 0, 255}}, {'Y', {255, 255, 0}}, {'K', {0, 0, 0}},
};

// The colour is built in a local array and copied only when complete, so "FF00GG" fails on its
// last pair without disturbing the stored colour. "NO" sets the code to 0 but leaves `stamp_rgb`
// as it was.
bool set_stamp(PrintInfTbl* table, std::string_view value) {
  if (value == "NO") {
    table->codes[kStamp] = 0;
    put_text(table, kStamp, value);
    return true;
  }
  uint8_t rgb[3];
  if (value.size() == 1) {
    const Colour* found = nullptr;
    for (const Colour& colour : kStampColours) {
      if (colour.letter == value[0]) found = &colour;
    }
    if (found == nullptr) return false;
    std::memcpy(rgb, found->rgb, 3);
  } else if (value.size() == 6) {
    for (int i = 0; i < 3; ++i) {
      // Each pass takes two hex digits, so "FF8000" gives 255, 128, 0.
      const auto component = hex_byte(value.substr(static_cast<size_t>(i) * 2, 2));
      if (!component) return false;
      rgb[i] = *component;
    }
  } else {
    return false;
  }
  std::memcpy(table->stamp_rgb, rgb, 3);
  table->codes[kStamp] = 1;
  put_text(table, kStamp, value);
  return true;
}

// Returns false for a rejected value, which `pinf_set_value` turns into -1. That caller has
// already ruled out a null value.
bool set_special(PrintInfTbl* table, int32_t index, std::string_view value) {
  switch (index) {
    case kMedsuf:
      // The flag is cleared for whatever value arrives, "NONE" included; "NONE" itself is kept as
      // an empty text.
      table->flags2 = static_cast<uint16_t>(table->flags2 & ~kFlagNoMedsuf);
      put_text(table, index, value == "NONE" ? std::string_view() : value);
      return true;
    case kEucGaiji: {
      // The second character gives the high part and the last two the low part: "A512" codes as 5
      // * 256 + 12 = 1292. The first character survives only in the text. The low part is added
      // only when four characters are present and the last two are digits.
      const std::string_view kept = value.substr(0, 4);
      int32_t code = 0;
      if (kept.size() >= 2) code = (static_cast<uint8_t>(kept[1]) - '0') * 256;
      if (kept.size() == 4 && kept[2] >= '0' && kept[2] <= '9' && kept[3] >= '0' && kept[3] <= '9') {
        code += (kept[2] - '0') * 10 + (kept[3] - '0');
      }
      table->codes[index] = code;
      put_text(table, index, kept);
      return true;
    }
    case kRepKanji:
      if (value.size() < 2 || !is_shift_jis_lead(static_cast<uint8_t>(value[0]))) return false;
      std::memcpy(table->replacement_kanji, value.data(), 2);
      put_text(table, index, value.substr(0, 2));
      return true;
    case kRepAnk: {
      if (value.empty() || is_shift_jis_lead(static_cast<uint8_t>(value[0]))) return false;
      const auto c = static_cast<uint8_t>(value[0]);
      // Only printable ASCII is stored. Another single byte is accepted but leaves the earlier
      // text in place.
      if (c >= 0x20 && c <= 0x7E) put_text(table, index, value.substr(0, 1));
      return true;
    }
    case kScalePer: {
      // The percentage becomes a decimal text: "85" gives "0.85" and "115" gives "1.15". The fifth
      // byte stays zero and ends the string.
      char factor[5] = {};
      if (value.size() == 2) {
        factor[0] = '0', factor[1] = '.', factor[2] = value[0], factor[3] = value[1];
      } else if (value.size() == 3) {
        factor[0] = '1', factor[1] = '.', factor[2] = value[1], factor[3] = value[2];
      } else {
        return false;
      }
      std::memcpy(table->scale_factor, factor, sizeof factor);
      put_text(table, index, value);
      return true;
    }
    case kFontNnn: {
      if (value.empty()) return true;
      // The font number comes from `font_number`, not from the value, so its three digits must be
      // set before this call. The bound check protects both the bit set and the name array below.
      const int number = (table->font_number[0] - '0') * 100 + (table->font_number[1] - '0') * 10 +
                         (table->font_number[2] - '0');
      if (number < 0 || number >= kFontCount) return false;
      // Bits run from the most significant down: font 10 sets 0x20 in byte 1.
      table->font_set[number / 8] = static_cast<uint8_t>(table->font_set[number / 8] | (0x80 >> (number % 8)));
      // A name longer than the slot is cut to it.
      const size_t length = value.size() < kFontNameLimit ? value.size() : kFontNameLimit;
      std::memcpy(table->font_names[number], value.data(), length);
      table->font_names[number][length] = '\0';
      return true;
    }
    case kStream: {
      const auto code = choice_code("LW:1,PDF:2,XML:3,YMK:4,XLSX:6,XLSX-P:7", value);
      // Both fields are written before the result is returned, so a bad value drops the earlier
      // choice: the code becomes -1 and the text empty.
      table->codes[index] = code ? *code : -1;
      put_text(table, index, code ? value : std::string_view());
      return code.has_value();
    }
    case kLfCode: {
      const auto code = hex_byte(value);
      // "0D" is stored as 13, while "00" is refused.
      if (!code || *code == 0) return false;
      table->codes[index] = *code;
      put_text(table, index, value);
      return true;
    }
    case kBarNwRatio: {
      if (value.size() != 4) return false;
      // "0205" means narrow 2 and wide 5. Both halves are checked before either is stored, so the
      // pair never changes by half. The narrow part goes to `codes`, the wide part to
      // `bar_wide_ratio`.
      const auto narrow = decimal(value.substr(0, 2), 2);
      const auto wide = decimal(value.substr(2, 2), 2);
      if (!narrow || !wide || *narrow < 1 || *wide < 2) return false;
      table->codes[index] = static_cast<int32_t>(*narrow);
      table->bar_wide_ratio = static_cast<int32_t>(*wide);
      put_text(table, index, value);
      return true;
    }
    case kStamp:
      return set_stamp(table, value);
    case kPreviewZoom: {
      // This limit also bounds the copy into `preview_zoom` further down.
      if (value.size() > 3) return false;
      if (value != "P" && value != "W" && value != "E") {
        const auto zoom = decimal(value, 3);
        if (value.empty() || !zoom || *zoom < 10 || *zoom > 400) return false;
      }
      // Clearing first removes the tail of a longer earlier value; otherwise "50" written over
      // "100" would read "500".
      std::memset(table->preview_zoom, 0, sizeof table->preview_zoom);
      if (!value.empty()) std::memcpy(table->preview_zoom, value.data(), value.size());
      put_text(table, index, value);
      return true;
    }
    case kPrtPage:
      // The temporary string supplies the terminating zero that a view does not promise. The text
      // is replaced only after the ranges have been taken.
      if (pinf_page_ranges(table, std::string(value).c_str()) != 0) return false;
      put_text(table, index, value);
      return true;
    case kPadAnk:
      // The cast through an unsigned byte keeps codes above 0x7F positive: 0xB1 is stored as 177,
      // not as a negative number.
      table->codes[index] = value.empty() ? 0 : static_cast<uint8_t>(value[0]);
      put_text(table, index, value.substr(0, 1));
      return true;
    default:
      break;
  }
  if (index >= kMapInfoFirst && index <= kMapInfoLast) {
    // The entries follow the keyword order from `kMapInfoFirst`, so index 153 picks the FORMSIZE
    // pair. Reordering them would send values to the wrong slot.
    static constexpr const char* kSlot[][2] = {{"SUPLY", "OT"}, {"FORMSIZE", "OT"}, {"FORMKIND", "F"}};
    const int32_t slot = pinf_map_info_slot(kSlot[index - kMapInfoFirst][0], kSlot[index - kMapInfoFirst][1]);
    const std::string_view kept = value.substr(0, kMapInfoLimit);
    std::memset(table->map_info[slot], 0, sizeof table->map_info[slot]);
    if (!kept.empty()) std::memcpy(table->map_info[slot], kept.data(), kept.size());
    put_text(table, index, value);
    return true;
  }
  if (index >= kBarFnc1 && index <= kBarFnc4) {
    const auto code = hex_byte(value);
    // Code 0 is the "not set" form, so "00" counts as a rejection too. The reset happens before
    // returning false, and no earlier code survives.
    if (!code || *code == 0) {
      table->codes[index] = 0;
      put_text(table, index, "00");
      return false;
    }
    table->codes[index] = *code;
    put_text(table, index, value);
    return true;
  }
  return false;
}

// The text a clamped count reads back as: right-aligned in 3 characters.
void put_count_text(PrintInfTbl* table, int32_t index, uint32_t count) {
  char text[4] = {' ', ' ', ' ', '\0'};
  // The `i == 2` test writes at least one digit, so 0 would read "  0"; 99 reads " 99".
  for (int i = 2; i >= 0 && (count > 0 || i == 2); --i, count /= 10) text[i] = static_cast<char>('0' + count % 10);
  put_text(table, index, text);
}

bool set_number(PrintInfTbl* table, int32_t index, const KeywordRow& row, const char* value) {
  // An absent value is stored as -1 with an empty text, which keeps it distinct from a given 0.
  if (value == nullptr) {
    if ((row.flags & kAbsentAllowed) == 0) return false;
    table->codes[index] = -1;
    put_text(table, index, "");
    return true;
  }
  // The ranges are tested against the number as written, before clamping or reduction. A 150 must
  // therefore be in range itself before it can be stored as 99.
  const auto number = decimal(value, row.limit);
  if (!number || !in_ranges(row.accepted, *number)) return false;
  if ((row.flags & kClampTo99) != 0 && *number > 99) {
    table->codes[index] = 99;
    put_count_text(table, index, 99);
    return true;
  }
  // With `kModulo256`, 300 is coded as 44 while the text still reads "300".
  table->codes[index] = (row.flags & kModulo256) != 0 ? static_cast<int32_t>(*number % 256)
                                                      : static_cast<int32_t>(*number);
  put_text(table, index, value);
  return true;
}

}  // namespace

// Rows without `kRefuseLonger` are left untouched. For the others the code records the outcome, -1
// for refused and 0 for fitting; a refusal also empties the text, but storing a fitting text is
// left to the caller.
bool pinf_refused_longer(PrintInfTbl* table, int32_t index, std::string_view value) {
  const KeywordRow& row = keyword_row(index);
  if ((row.flags & kRefuseLonger) == 0) return false;
  // A value that fits takes back an earlier refusal.
  const bool refused = value.size() > static_cast<size_t>(row.limit);
  table->codes[index] = refused ? -1 : 0;
  if (refused) pinf_put_text(table, index, "");
  return refused;
}

void pinf_put_text(PrintInfTbl* table, int32_t index, std::string_view value) {
  // One byte of the slot is reserved for the terminating zero, and a longer value is cut by bytes
  // without an error.
  const size_t room = static_cast<size_t>(text_slot_size(index) - 1);
  const size_t length = value.size() < room ? value.size() : room;
  char* slot = pinf_text(table, index);
  // An empty view may carry a null pointer, as the one stored for MEDSUF "NONE" does, so the copy
  // is skipped for it.
  if (length > 0) std::memcpy(slot, value.data(), length);
  slot[length] = '\0';
}

namespace {

// Walks a "TEXT:code,TEXT:code" list; `match` sees each text and code.
template <typename Match>
std::optional<int32_t> walk_choices(const char* accepted, Match match) {
  std::string_view rest(accepted);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    // The last colon separates text from code, so the text may itself contain colons. Codes must
    // be plain digits, since a sign would be computed as a digit.
    const size_t colon = item.rfind(':');
    int32_t code = 0;
    for (char c : item.substr(colon + 1)) code = code * 10 + (c - '0');
    if (auto found = match(item.substr(0, colon), code)) return found;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return std::nullopt;
}

}  // namespace

// The match is exact, including case and spaces.
std::optional<int32_t> pinf_choice_code(const char* accepted, std::string_view value) {
  return walk_choices(accepted, [&](std::string_view text, int32_t code) -> std::optional<int32_t> {
    if (text == value) return code;
    return std::nullopt;
  });
}

// When several texts share a code, the first in the list is returned. The view points into
// `accepted` and is valid only as long as that string.
std::optional<std::string_view> pinf_choice_text(const char* accepted, int32_t code) {
  std::string_view found;
  const bool known = walk_choices(accepted, [&](std::string_view text, int32_t item) -> std::optional<int32_t> {
                       if (item != code) return std::nullopt;
                       found = text;
                       return item;
                     }).has_value();
  // Tested through `known` rather than `found.empty()`, so a choice whose text is empty still
  // counts as found.
  if (!known) return std::nullopt;
  return found;
}

int32_t pinf_set_value(PrintInfTbl* table, int32_t index, const char* value, int32_t* out_code) {
  *out_code = kOutBadValue;
  // An index outside the table succeeds without storing anything.
  if (index < 0 || index >= kKeywordCount) {
    *out_code = kOutOk;
    return 0;
  }
  const KeywordRow& row = keyword_row(index);
  bool accepted = false;
  switch (row.kind) {
    // Nothing is stored for these rows, and even a null value passes, yet `pinf_after_store` still
    // runs.
    case Kind::kNone:
    case Kind::kLine:
      accepted = true;
      break;
    case Kind::kNumber:
      accepted = set_number(table, index, row, value);
      break;
    case Kind::kChoice:
      if (value != nullptr) {
        if (const auto code = choice_code(row.accepted, value)) {
          table->codes[index] = *code;
          put_text(table, index, value);
          accepted = true;
        }
      }
      break;
    case Kind::kText:
      // The length test comes first and sees the value as written, before "NONE" is turned into an
      // empty text.
      if (value != nullptr && pinf_refused_longer(table, index, value)) break;
      if (value != nullptr) {
        const bool empties = (row.flags & kNoneEmpties) != 0 && std::strcmp(value, "NONE") == 0;
        put_text(table, index, empties ? "" : value);
        accepted = true;
      }
      break;
    case Kind::kSpecial:
      accepted = value != nullptr && set_special(table, index, value);
      break;
  }
  // A rejected value leaves here with `kOutBadValue` still set from the start, and without the
  // follow-up step.
  if (!accepted) return -1;
  pinf_after_store(table, index);
  *out_code = kOutOk;
  return 0;
}

}  // namespace printerinfo

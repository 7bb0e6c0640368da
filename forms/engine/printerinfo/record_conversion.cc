// An application's printer information record copied into a table, field
// by field. Each row of the conversion table names a record field, the
// keyword it sets and the rule that turns the field into the keyword's text
// and coded value; a field whose value the rule does not take leaves the
// keyword as it is, so nothing is ever rejected. Values are stored directly,
// not through the file grammar: PRTDPI 300 is kept although a file line
// could not set it.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "forms/engine/printerinfo/keyword_rows.h"
#include "forms/engine/printerinfo/table_operations.h"

namespace printerinfo {
namespace {

enum class Rule : uint8_t {
  kText,       // a text within the field, cut to `limit`
  kTextAt,     // a 16-bit distance to a text behind the field, cut to `limit`
  kMap,        // "value:TEXT,value:TEXT"; the code is the text's in the keyword's list
  kRange,      // a number from `low` to `limit`, its text right-aligned in `width`
  kCount,      // not 0: the number, above 99 taken as 99, text 3 wide
  kByCode,     // a code of the keyword's list (never 0, nor one of `map`)
  kNonZeroYes, // not 0: "Y"
  kEucGaiji, kRepKanji, kRepAnk, kScalePer,
};

struct ConvRow {
  uint16_t offset;
  uint8_t size;        // bytes of a number (1 or 2); width of an inline text
  bool is_signed;
  Rule rule;
  const char* keyword;
  const char* map = nullptr;
  int32_t limit = 0;
  int32_t low = 0;
  uint8_t width = 0;
  bool long_part = false;  // read only when flags bit 0 says these fields are given
};

#define AT(field) static_cast<uint16_t>(offsetof(PrintInfRecord, field))
#define W(field) static_cast<uint8_t>(sizeof(PrintInfRecord::field))

constexpr ConvRow text(uint16_t at, uint8_t width, const char* keyword, int32_t cut, bool long_part = false) {
  return {at, width, false, Rule::kText, keyword, nullptr, cut, 0, 0, long_part};
}
constexpr ConvRow text_at(uint16_t at, const char* keyword, int32_t cut, bool long_part = false) {
  return {at, 2, false, Rule::kTextAt, keyword, nullptr, cut, 0, 0, long_part};
}
constexpr ConvRow mapped(uint16_t at, uint8_t size, const char* keyword, const char* map, bool long_part = false) {
  return {at, size, size == 2, Rule::kMap, keyword, map, 0, 0, 0, long_part};
}
constexpr ConvRow range(uint16_t at, const char* keyword, int32_t low, int32_t high, uint8_t width) {
  return {at, 2, false, Rule::kRange, keyword, nullptr, high, low, width};
}
constexpr ConvRow by_code(uint16_t at, uint8_t size, const char* keyword, const char* excluded = "") {
  return {at, size, false, Rule::kByCode, keyword, excluded};
}
constexpr ConvRow own(uint16_t at, uint8_t size, Rule rule, const char* keyword, bool is_signed = false) {
  return {at, size, is_signed, rule, keyword};
}

// In the order the fields are applied.
constexpr ConvRow kRows[] = {
    text(AT(prtid), W(prtid), "PRTID", 15),
    mapped(AT(prtacs), 2, "PRTACS", "1:IMD,3:FIL"),
    text(AT(prtdev), W(prtdev), "PRTDEV", 11),
    mapped(AT(draft), 2, "DRAFT", "2:D"),
    mapped(AT(prtform), 2, "PRTFORM", "1:PO,2:LA,3:LP"),
    range(AT(copyg), "COPYG", 2, 999, 3),
    mapped(AT(formkind), 2, "FORMKIND", "2:C"),
    by_code(AT(suply), 2, "SUPLY", "4,255"),
    by_code(AT(formsize), 2, "FORMSIZE"),
    range(AT(prtlpi), "PRTLPI", 6, 12, 3),
    mapped(AT(zqpspcl), 2, "ZQPSPCL", "1:Y"),
    mapped(AT(side), 2, "SIDE", "512:Y"),
    mapped(AT(bsup), 2, "BSUP", "0:L"),
    by_code(AT(upsize), 2, "UPSIZE", "1"),
    text_at(AT(ovlpdir_at), "OVLPDIR", 518),
    text(AT(ovlpname), W(ovlpname), "OVLPNAME", 8),
    text_at(AT(meddir_at), "MEDDIR", 518),
    own(AT(medcnt), 2, Rule::kCount, "MEDCNT"),
    range(AT(prtcpi), "PRTCPI", 1, 999, 3),
    text_at(AT(mediadir_at), "MEDIADIR", 518),
    own(AT(mediacnt), 2, Rule::kCount, "MEDIACNT"),
    mapped(AT(prtdialg), 2, "PRTDIALG", "1:Y"),
    text(AT(fontface), W(fontface), "FONTFACE", 31),
    text(AT(medsuf), W(medsuf), "MEDSUF", 3),
    mapped(AT(prtfont), 2, "PRTFONT", "1:FAC"),
    mapped(AT(banner), 2, "BANNER", "0:Y"),
    mapped(AT(jalign), 2, "JALIGN", "1:DL,2:UC,3:UL"),
    text_at(AT(putfile_at), "PUTFILE", 127),
    text(AT(prtname), W(prtname), "PRTNAME", 15),
    range(AT(prtdot), "PRTDOT", 1, 999, 3),
    mapped(AT(putmsg), 2, "PUTMSG", "1:Y"),
    text(AT(ovlpsuf), W(ovlpsuf), "OVLPSUF", 3),
    mapped(AT(prtkc), 2, "PRTKC", "1:N"),
    mapped(AT(ankfont), 2, "ANKFONT", "1:N"),
    text(AT(filter), W(filter), "FILTER", 15),
    mapped(AT(pacimg), 2, "PACIMG", "1:Y"),
    mapped(AT(prtscale), 2, "PRTSCALE", "1:Y"),
    mapped(AT(qidset), 1, "QIDSET", "1:Y"),
    mapped(AT(phypage), 1, "PHYPAGE", "1:Y"),
    range(AT(prtposx), "PRTPOSX", 1, 999, 3),
    range(AT(prtposy), "PRTPOSY", 1, 999, 3),
    text_at(AT(title_at), "TITLE", 127),
    mapped(AT(hatchptn), 1, "HATCHPTN", "1:STD"),
    mapped(AT(ymkextn), 1, "YMKEXTN", "1:Y"),
    own(AT(eucgaiji), 2, Rule::kEucGaiji, "EUCGAIJI", true),
    own(AT(repkanji), 2, Rule::kRepKanji, "REPKANJI"),
    own(AT(repank), 1, Rule::kRepAnk, "REPANK"),
    text(AT(formid), W(formid), "FORMID", 4),
    own(AT(scaleper), W(scaleper), Rule::kScalePer, "SCALEPER"),
    by_code(AT(unload), 1, "UNLOAD"),
    mapped(AT(offset), 1, "OFFSET", "1:Y"),
    mapped(AT(pgleng), 1, "PGLENG", "12:12"),
    text_at(AT(command_at), "COMMAND", 1023),
    mapped(AT(fontsvr), 1, "FONTSVR", "1:N"),
    mapped(AT(prthold), 1, "PRTHOLD", "1:Y"),
    mapped(AT(ovlpent), 1, "OVLPENT", "1:Y"),
    mapped(AT(jpnhfusr), 1, "JPNHFUSR", "1:Y"),
    mapped(AT(jistype), 1, "JISTYPE", "1:83,2:78"),
    mapped(AT(cblside), 1, "CBLSIDE", "1:N"),
    range(AT(prtdpi), "PRTDPI", 1, 9999, 4),
    range(AT(ovlprepeat), "OVLPREPEAT", 1, 999, 3),
    range(AT(copyn), "COPYN", 1, 999, 3),
    mapped(AT(mixleng), 1, "MIXLENG", "1:N"),
    range(AT(prtmposx), "PRTMPOSX", 1, 65535, 5),
    range(AT(prtmposy), "PRTMPOSY", 1, 65535, 5),
    own(AT(alllog), 2, Rule::kNonZeroYes, "ALLLOG!!!", true),
    text(AT(long_prtname), W(long_prtname), "PRTNAME", 64, true),
    text(AT(prtdrv), W(prtdrv), "PRTDRV", 65, true),
    mapped(AT(metaout), 1, "METAOUT", "1:F,2:R,3:M", true),
    mapped(AT(editpat), 1, "EDITPAT", "1:Y", true),
    text_at(AT(metafile_at), "METAFILE", 518, true),
};

#undef AT
#undef W

int32_t index_of(const char* keyword) {
  for (int32_t i = 0; i < kKeywordCount; ++i) {
    const char* name = keyword_row(i).name;
    if (name != nullptr && std::strcmp(name, keyword) == 0) return i;
  }
  return -1;
}

// The record as bytes with its size; reads past the size see nothing.
class RecordBytes {
 public:
  RecordBytes(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

  bool has(size_t at, size_t count) const { return at <= size_ && count <= size_ - at; }
  int32_t number(const ConvRow& row) const {
    if (!has(row.offset, row.size)) return 0;
    if (row.size == 1) return bytes_[row.offset];
    const auto raw = static_cast<uint16_t>(bytes_[row.offset] | bytes_[row.offset + 1] << 8);
    return row.is_signed ? static_cast<int16_t>(raw) : raw;
  }
  // The text at `at`, up to its NUL, `width` bytes or the record's end,
  // whichever comes first; then cut to `limit`.
  std::string_view text(size_t at, size_t width, int32_t limit) const {
    if (at >= size_) return {};
    const size_t room = std::min(width, size_ - at);
    const auto* start = reinterpret_cast<const char*>(bytes_ + at);
    const size_t length = strnlen(start, std::min(room, static_cast<size_t>(limit)));
    return {start, length};
  }

 private:
  const uint8_t* bytes_;
  size_t size_;
};

std::string right_aligned(int32_t number, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%*d", width, number);
  return text;
}

// The value of a "value:TEXT" list for `number`, if it lists one.
std::optional<std::string_view> mapped_text(const char* map, int32_t number) {
  std::string_view rest(map);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    const size_t colon = item.find(':');
    if (std::to_string(number) == item.substr(0, colon)) return item.substr(colon + 1);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return std::nullopt;
}

bool excluded(const char* list, int32_t code) {
  if (code == 0) return true;  // a zero field gives no paper, source or layout
  const std::string codes = std::string(",") + list + ",";
  return codes.find("," + std::to_string(code) + ",") != std::string::npos;
}

void store(PrintInfTbl* table, int32_t index, int32_t code, std::string_view text) {
  table->codes[index] = code;
  pinf_put_text(table, index, text);
}

void store_choice(PrintInfTbl* table, int32_t index, std::string_view text) {
  store(table, index, pinf_choice_code(keyword_row(index).accepted, text).value_or(0), text);
}

// EUCGAIJI: "G", the high byte as one digit and the low byte as two (three
// from 100), cut to 4 characters; 837 ("G369", the default) changes nothing.
void apply_euc_gaiji(PrintInfTbl* table, int32_t index, int32_t value) {
  if (value == 837 || value == 0) return;
  const auto code = static_cast<uint16_t>(value);
  char text[16];
  std::snprintf(text, sizeof text, "G%u%02u", code >> 8, code & 0xFFu);
  store(table, index, static_cast<int16_t>(code), std::string_view(text).substr(0, 4));
}

void apply(PrintInfTbl* table, const RecordBytes& record, const ConvRow& row) {
  const int32_t index = index_of(row.keyword);
  if (index < 0) return;
  const int32_t value = record.number(row);
  switch (row.rule) {
    case Rule::kText: {
      const std::string_view text = record.text(row.offset, row.size, row.limit);
      if (!text.empty()) pinf_put_text(table, index, text);
      return;
    }
    case Rule::kTextAt: {
      // One byte past the limit tells a text that does not fit.
      const std::string_view text = record.text(static_cast<uint32_t>(value), SIZE_MAX, row.limit + 1);
      if (value == 0 || text.empty() || pinf_refused_longer(table, index, text)) return;
      pinf_put_text(table, index, text.substr(0, static_cast<size_t>(row.limit)));
      return;
    }
    case Rule::kMap:
      if (const auto text = mapped_text(row.map, value)) store_choice(table, index, *text);
      return;
    case Rule::kRange:
      if (value >= row.low && value <= row.limit) store(table, index, value, right_aligned(value, row.width));
      return;
    case Rule::kCount:
      if (value != 0) store(table, index, std::min(value, 99), right_aligned(std::min(value, 99), 3));
      return;
    case Rule::kByCode:
      if (excluded(row.map, value)) return;
      if (const auto text = pinf_choice_text(keyword_row(index).accepted, value)) store(table, index, value, *text);
      return;
    case Rule::kNonZeroYes:
      if (value != 0) store_choice(table, index, "Y");
      return;
    case Rule::kEucGaiji:
      apply_euc_gaiji(table, index, value);
      return;
    case Rule::kRepKanji:
      if (record.has(row.offset, 2) && (value & 0xFF) != 0) {
        const char pair[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
        std::memcpy(table->replacement_kanji, pair, 2);
        pinf_put_text(table, index, std::string_view(pair, 2));
      }
      return;
    case Rule::kRepAnk:
      if (value != 0) {
        const char single = static_cast<char>(value);
        pinf_put_text(table, index, std::string_view(&single, 1));
      }
      return;
    case Rule::kScalePer: {
      const std::string text(record.text(row.offset, row.size, row.size));
      int32_t ignored = 0;
      if (text.size() == 2 || text.size() == 3) pinf_set_value(table, index, text.c_str(), &ignored);
      return;
    }
  }
}

}  // namespace

void pinf_conv_record(PrintInfTbl* table, const void* record, size_t size) {
  const RecordBytes bytes(static_cast<const uint8_t*>(record), size);
  const int32_t flags = bytes.number({offsetof(PrintInfRecord, flags), 1, false, Rule::kMap, ""});
  for (const ConvRow& row : kRows) {
    if (row.long_part && (flags & 1) == 0) continue;
    apply(table, bytes, row);
  }
}

}  // namespace printerinfo

using namespace printerinfo;

PRINTERINFO_API int32_t ZelpEnvConv(PrintInfTbl* table, void*, const PrintInfRecord* record, void*,
                                    int32_t* out_code) {
  int32_t spare = 0;
  if (out_code == nullptr) out_code = &spare;
  *out_code = kOutOk;
  if (pinf_check_table(table, out_code) != 0) return -1;
  if (record == nullptr) {
    *out_code = kOutNoRecord;
    return -1;
  }
  // The caller's record holds the texts its offsets point at: the highest
  // reach is the largest offset plus the longest text limit.
  pinf_conv_record(table, record, SIZE_MAX);
  return 0;
}

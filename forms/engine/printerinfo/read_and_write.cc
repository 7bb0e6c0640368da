// Reading and changing one keyword of a table. Plain keywords answer their
// text value; the list and file-line keywords answer addresses of arrays
// that live in the table (rebuilt at each call for MAPINFO and MAPFONT).
// Writing takes the value whole, as a file line would set it after its
// quotes are removed.
#include <cstring>

#include "forms/engine/printerinfo/file_loading.h"

namespace printerinfo {
namespace {

enum Index : int32_t {
  kPrtForm = 7, kOvlpSuf = 23, kMedSuf = 29, kRepKanji = 63, kRepAnk = 64, kInclude = 86, kMapInfo = 87,
  kFontNnn = 88, kMapFont = 98, kSerial = 192, kUnicodeN = 212, kUnicodeW = 213, kHyphTop = 217, kHyphEnd = 218,
};
constexpr int32_t kPrtFormNotGiven = 6;

void answer_text(void* answer, const char* text) { std::memcpy(answer, text, std::strlen(text) + 1); }
void answer_address(void* answer, const void* address) { std::memcpy(answer, &address, sizeof address); }

void answer_list(const PinfList& list, void* answer, int32_t* extra) {
  answer_address(answer, list.count > 0 ? list.entries[0] : nullptr);
  *extra = list.count;
}

const void* map_info_answer(PrintInfTbl* table) {
  for (int slot = 0; slot < kMapInfoSlots; ++slot) table->map_info_answer[slot] = table->map_info[slot];
  return table->map_info_answer;
}

const void* map_font_answer(PrintInfTbl* table) {
  if (table->map_font_count <= 0) return nullptr;
  for (int32_t pair = 0; pair < table->map_font_count; ++pair) {
    table->map_font_pairs[pair] = {table->map_fonts[pair][0], table->map_fonts[pair][1]};
  }
  table->map_font_answer = {table->map_font_count, table->map_font_pairs};
  return &table->map_font_answer;
}

// The answer of a keyword that does not answer its plain text value; false
// with the out-code when a list keyword lacks its count.
bool answer_special(PrintInfTbl* table, int32_t index, void* answer, int32_t* extra, int32_t* out_code) {
  switch (index) {
    case kPrtForm:
      answer_text(answer, table->codes[index] == kPrtFormNotGiven ? "PO" : pinf_text(table, index));
      return true;
    case kOvlpSuf:
      answer_text(answer, pinf_text(table, index));
      if (extra != nullptr) *extra = pinf_text(table, index)[0] == '\0' ? 1 : 0;
      return true;
    case kMedSuf:
      answer_text(answer, pinf_text(table, index));
      if (extra != nullptr) {
        *extra = pinf_text(table, index)[0] == '\0' && (table->flags2 & kFlagNoMedsuf) == 0 ? 1 : 0;
      }
      return true;
    case kRepKanji: {
      const char pair[3] = {static_cast<char>(table->replacement_kanji[0]),
                            static_cast<char>(table->replacement_kanji[1]), '\0'};
      std::memcpy(answer, pair, sizeof pair);
      return true;
    }
    case kRepAnk: {
      const char single[2] = {pinf_text(table, index)[0], '\0'};
      std::memcpy(answer, single, sizeof single);
      return true;
    }
    case kInclude: {
      const PinfList& list = table->lists[kListInclude];
      if (extra != nullptr) answer_list(list, answer, extra);
      else answer_text(answer, list.count > 0 ? list.entries[list.count - 1] : "");
      return true;
    }
    case kMapInfo:
      answer_address(answer, map_info_answer(table));
      return true;
    case kFontNnn: {
      const int number = (table->font_number[0] - '0') * 100 + (table->font_number[1] - '0') * 10 +
                         (table->font_number[2] - '0');
      answer_text(answer, table->font_names[number]);
      return true;
    }
    case kMapFont:
      answer_address(answer, map_font_answer(table));
      return true;
    case kSerial:
      answer_address(answer, table->serial_numbers);
      return true;
    case kUnicodeN:
    case kUnicodeW:
      return true;  // the width tables are read through the width services
    case kHyphTop:
      answer_text(answer, table->hyphen_top);
      return true;
    case kHyphEnd:
      answer_text(answer, table->hyphen_end);
      return true;
    default:
      break;
  }
  const int32_t list = pinf_list_of_keyword(index);
  if (extra == nullptr) {
    *out_code = kOutNoAnswer;
    return false;
  }
  answer_list(table->lists[list], answer, extra);
  return true;
}

bool answers_specially(int32_t index) {
  switch (index) {
    case kPrtForm: case kOvlpSuf: case kMedSuf: case kRepKanji: case kRepAnk: case kInclude: case kMapInfo:
    case kFontNnn: case kMapFont: case kSerial: case kUnicodeN: case kUnicodeW: case kHyphTop: case kHyphEnd:
      return true;
    default:
      return pinf_list_of_keyword(index) >= 0;
  }
}

// The start of both entries: the out-code cleared, the table checked (30)
// and the keyword looked up (50); the index, or -1.
int32_t entry_keyword(PrintInfTbl* table, const char* keyword, int32_t* out_code) {
  *out_code = kOutOk;
  if (pinf_check_table(table, out_code) != 0) return -1;
  return pinf_keyword_index(table, keyword, out_code);
}

}  // namespace
}  // namespace printerinfo

using namespace printerinfo;

PRINTERINFO_API int32_t ZelpEnvRead(PrintInfTbl* table, const char* keyword, void* answer, int32_t* extra,
                                    int32_t* out_code) {
  int32_t spare = 0;
  const int32_t index = entry_keyword(table, keyword, out_code != nullptr ? out_code : &spare);
  if (out_code == nullptr) out_code = &spare;
  if (index < 0) return -1;
  if (answer == nullptr) {
    *out_code = kOutNoAnswer;
    return -1;
  }
  if (answers_specially(index)) return answer_special(table, index, answer, extra, out_code) ? 0 : -1;
  answer_text(answer, pinf_text(table, index));
  return 0;
}

PRINTERINFO_API int32_t ZelpEnvWrite(PrintInfTbl* table, const char* keyword, const char* value, void*,
                                     int32_t* out_code) {
  int32_t spare = 0;
  const int32_t index = entry_keyword(table, keyword, out_code != nullptr ? out_code : &spare);
  if (out_code == nullptr) out_code = &spare;
  if (index < 0) return -1;
  const int32_t list = pinf_list_of_keyword(index);
  if (list >= 0 && value == nullptr) {
    *out_code = kOutBadValue;
    return -1;
  }
  if (list == kListInclude) {
    if (pinf_include_file(table, value, out_code) != 0) {
      // The table stays usable: a later include parses again.
      table->flags = static_cast<uint16_t>(table->flags & ~kFlagOutOfMemory);
      return -1;
    }
  } else if (list >= 0 && pinf_list_append(table, value, out_code, static_cast<PinfListId>(list)) != 0) {
    return -1;
  }
  return pinf_set_value(table, index, value, out_code);
}

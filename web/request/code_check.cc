#include "web/request/code_check.h"

#include <cstring>

#include "web/frame/binding.h"
#include "web/frame/internal_access.h"
#include "web/request/url_coding.h"
#include "web/services/iconv_call.h"
#include "web/services/trace_log.h"

namespace websub {
namespace {

using DoubleByteTest = bool (*)(uint8_t first, uint8_t second);

bool half_width_katakana(uint8_t c) { return c >= 0xA1 && c <= 0xDF; }

bool sjis_pair(uint8_t first, uint8_t second) {
  return ((first >= 0x81 && first <= 0x9F) || (first >= 0xE0 && first <= 0xFC)) &&
         ((second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFC));
}

bool euc_pair(uint8_t first, uint8_t second) { return first >= 0x8E && second >= 0xA1 && second <= 0xFE; }

// A single-byte character of every code set the check knows: the
// printable ones and the tab and line ends of multi-line text.
bool single_byte_text(uint8_t c) { return (c >= 0x20 && c <= 0x7E) || c == '\t' || c == '\n' || c == '\r'; }

// `katakana`: half-width katakana bytes are characters of the code (and,
// like double-byte ones, mark the text as of it).
int32_t walk(std::string_view text, DoubleByteTest pair, bool katakana = false) {
  bool double_byte = false, printable = false;
  for (size_t i = 0; i < text.size();) {
    auto first = static_cast<uint8_t>(text[i]);
    if (i + 1 < text.size() && pair(first, static_cast<uint8_t>(text[i + 1]))) {
      double_byte = true;
      i += 2;
    } else if (katakana && half_width_katakana(first)) {
      double_byte = true;
      ++i;
    } else if (single_byte_text(first)) {
      printable = true;
      ++i;
    } else {
      return -1;
    }
  }
  return printable && !double_byte ? 1 : 0;
}

// The CGI form looks at the first character only; with the in-code choice
// "3" a half-width katakana byte also counts as Shift-JIS.
int32_t first_character_is_sjis(std::string_view text, char in_code_choice) {
  if (text.empty()) return -1;
  auto first = static_cast<uint8_t>(text[0]);
  if (text.size() >= 2 && sjis_pair(first, static_cast<uint8_t>(text[1]))) return 0;
  if (single_byte_text(first)) return 1;
  if (in_code_choice == '3' && half_width_katakana(first)) return 0;
  return -1;
}

}  // namespace

int32_t WBSUB_IS_SJIS(std::string_view text, bool half_width_katakana) {
  return walk(text, &sjis_pair, half_width_katakana);
}
int32_t WBSUB_IS_EUC(std::string_view text) { return walk(text, &euc_pair); }

int32_t WBSUB_DECODED_PARA_ICONV(WBSUB_WORK_AREA* work, std::string_view text, std::string* output, bool* cut) {
  WBSUB_TRACE(work, "WBSUB_DECODED_PARA_ICONV start", 99);
  const WBSUB_INTERNAL_AREA* area = usable_area(work);
  output->clear();
  *cut = false;
  auto copy = [&](int32_t result) {
    output->assign(text.substr(0, kParameterRoom));
    *cut = text.size() > kParameterRoom;
    WBSUB_TRACE(work, "WBSUB_DECODED_PARA_ICONV end", 99);
    return result;
  };
  if (area == nullptr || (area->input_conversion == 0 && area->output_conversion == 0) ||
      area->in_codeset_count <= 0) {
    return copy(kConverted);
  }
  const int32_t count = area->in_codeset_count > 10 ? 10 : area->in_codeset_count;
  const WBSUB_CODESET_ENTRY* chosen = &area->IN_CODESET[0];
  if (count > 1) {
    const bool cgi = current_binding().mark == WBSUB_BINDING_CGI;
    int32_t test = -1;
    for (int32_t i = 0; i < count && test == -1; ++i) {
      const WBSUB_CODESET_ENTRY& entry = area->IN_CODESET[i];
      bool sjis = std::strcmp(entry.iconv_para, "SJIS") == 0;
      test = sjis ? (cgi ? first_character_is_sjis(text, area->in_code_choice)
                         : WBSUB_IS_SJIS(text, area->in_code_choice == '3'))
                  : WBSUB_IS_EUC(text);
      chosen = &entry;
    }
    if (test == 1) return copy(kConverted);
    if (test == -1) {
      WBSUB_TRACE(work, "Parameter is not in WBSUB_IN_CODE_SET", 99);
      return copy(kNotInCodeSets);
    }
  }
  if (std::strcmp(chosen->in_local, "C") == 0 || std::strcmp(chosen->iconv_para, area->OUT_CODESET.iconv_para) == 0) {
    return copy(kConverted);
  }
  char converted[kIconvOutput];
  int32_t length = 0;
  const char* input = text.data();
  int32_t result = WBSUB_ICONV(chosen->iconv_para, area->OUT_CODESET.iconv_para, &input,
                               static_cast<int32_t>(text.size()), converted, &length);
  if (result != 0 && result != WBSUB_ICONV_CUT) return copy(kConversionFailed);
  output->assign(converted, size_t(length));
  *cut = result == WBSUB_ICONV_CUT;
  WBSUB_TRACE(work, "WBSUB_DECODED_PARA_ICONV end", 99);
  return kConverted;
}

int32_t WBSUB_PARA_ICONV(WBSUB_WORK_AREA* work, std::string_view raw, std::string* output, bool* cut) {
  WBSUB_TRACE(work, "WBSUB_PARA_ICONV start", 99);
  std::string decoded;
  WBSUB_URL_DECODE(raw, &decoded);
  bool decoded_cut = decoded.size() > kParameterRoom;
  if (decoded_cut) decoded.resize(kParameterRoom);
  int32_t result = WBSUB_DECODED_PARA_ICONV(work, decoded, output, cut);
  *cut = *cut || decoded_cut;
  WBSUB_TRACE(work, "WBSUB_PARA_ICONV end", 99);
  return result;
}

void mark_as_cut(std::string* text) {
  text->resize(kParameterRoom, ' ');
  text->push_back(' ');
}

}  // namespace websub

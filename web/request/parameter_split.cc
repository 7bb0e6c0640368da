#include "web/request/parameter_split.h"

#include "web/request/code_check.h"
#include "web/request/url_coding.h"
#include "web/services/messages.h"
#include "web/services/trace_log.h"

namespace websub {
namespace {

constexpr size_t kUnicodeRawRoom = 6144;
constexpr size_t kSjisRawRoom = 3072;

size_t skip_blanks(std::string_view text, size_t p) {
  while (p < text.size() && text[p] == ' ') ++p;
  return p;
}

}  // namespace

std::string stored_request_text(WBSUB_WORK_AREA* work, std::string_view raw, bool unicode, SeenFlags* seen,
                                const char* cut_trace) {
  std::string stored;
  if (unicode) {
    WBSUB_URL_DECODE(raw.substr(0, kUnicodeRawRoom), &stored);
    return stored;
  }
  bool cut = raw.size() > kSjisRawRoom;
  bool converted_cut = false;
  int32_t result = WBSUB_PARA_ICONV(work, raw.substr(0, kSjisRawRoom), &stored, &converted_cut);
  if (result == kNotInCodeSets) seen->not_in_code_sets = true;
  if (result == kConversionFailed) seen->conversion_failed = true;
  if (cut || converted_cut) {
    if (cut_trace) WBSUB_TRACE(work, cut_trace, 99);
    mark_as_cut(&stored);
  }
  return stored;
}

int32_t WBSUB_SPLIT_PARAMETERS(WBSUB_KEYED_LIST* list, WBSUB_WORK_AREA* work, std::string_view text,
                               char separator, bool unicode, SeenFlags* seen) {
  if (size_t zero = text.find('\0'); zero != std::string_view::npos) text = text.substr(0, zero);
  size_t p = 0;
  while (p < text.size()) {
    size_t name_end = text.find('=', p);
    if (name_end == std::string_view::npos) name_end = text.size();
    std::string name =
        stored_request_text(work, text.substr(p, name_end - p), unicode, seen, "Cut flag is ON for name string");
    WBSUB_TRACE(work, ("Name  is \"" + name + "\"").c_str(), 3);
    p = skip_blanks(text, name_end < text.size() ? name_end + 1 : name_end);
    size_t value_end = text.find(separator, p);
    if (value_end == std::string_view::npos) value_end = text.size();
    std::string value =
        stored_request_text(work, text.substr(p, value_end - p), unicode, seen, "Cut flag is ON for value string");
    p = skip_blanks(text, value_end < text.size() ? value_end + 1 : value_end);
    if (keyed_list_append(list, name.data(), static_cast<int32_t>(name.size()), value.data(),
                          static_cast<int32_t>(value.size())) != 0) {
      report_code(work, WBSUB_OUT_OF_MEMORY);
      work->WBSUB_RESULT = WBSUB_OUT_OF_MEMORY;
      return -1;
    }
  }
  return 0;
}

}  // namespace websub

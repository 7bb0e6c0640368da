#include "web/response/response_header.h"

#include <cstring>
#include <string>
#include <string_view>

#include "web/frame/binding.h"
#include "web/frame/entry_frame.h"
#include "web/lookup/item_length.h"
#include "web/request/url_coding.h"
#include "web/response/line_writer.h"
#include "web/services/keyed_list.h"
#include "web/services/messages.h"
#include "web/session/session_entries.h"

namespace websub {
namespace {

constexpr std::string_view kContentTypeKey = "Content-type: ";

std::string_view status_key() {
  return current_binding().mark == WBSUB_BINDING_CGI ? std::string_view("Status: ") : std::string_view("HTTP/1.0 ");
}

// One past the last byte that is neither a blank nor X'00'.
int32_t trimmed_length(const char* field, int32_t size) {
  while (size > 0 && (field[size - 1] == ' ' || field[size - 1] == '\0')) --size;
  return size;
}

bool all_zero(const char* field, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (field[i] != '\0') return false;
  }
  return true;
}

// A line that would end the header early or split it is refused.
bool holds_line_break(std::string_view value) { return value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

bool all_high_values(std::string_view value) { return value.find_first_not_of('\xFF') == std::string_view::npos; }

bool valid_status(std::string_view value) {
  if (value.empty() || all_high_values(value)) return true;
  return value.size() == 3 && value.find_first_not_of("0123456789") == std::string_view::npos;
}

enum class Registered { kAdded, kSame, kFailed };

// Registers one field under `key` unless an entry exists (then compared).
Registered register_field(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, std::string_view key, const char* field,
                          int32_t size, bool valid_value(std::string_view), int32_t differs_code,
                          int32_t refused_code, const char* trace_prefix) {
  WBSUB_KEYED_LIST* list = area->WBSUB_RESPONSE_HEADERS;
  if (WBSUB_KEYED_ENTRY* entry = keyed_list_find_key(list, key.data(), int32_t(key.size()), 1)) {
    if (std::memcmp(entry->value, field, size_t(entry->value_length < size ? entry->value_length : size)) != 0) {
      report_code(work, differs_code);
    }
    return Registered::kSame;
  }
  if (all_zero(field, size_t(size))) return Registered::kSame;
  std::string_view value(field, size_t(trimmed_length(field, size)));
  // A refused value is not traced: it could break the log's lines too.
  if (!valid_value(value) ||
      keyed_list_append(list, key.data(), int32_t(key.size()), value.data(), int32_t(value.size())) != 0) {
    entry_failure(work, area, refused_code);
    return Registered::kFailed;
  }
  WBSUB_TRACE(work, (trace_prefix + std::string(value) + "\"").c_str(), 3);
  return Registered::kAdded;
}

bool valid_content_type(std::string_view value) { return !holds_line_break(value); }

int32_t put_head(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  if (area->header_output == '0') return entry_failure(work, area, WBSUB_HEADER_WRITTEN);
  if (area->WBSUB_RESPONSE_HEADERS == nullptr) area->WBSUB_RESPONSE_HEADERS = keyed_list_create();
  if (area->WBSUB_RESPONSE_HEADERS == nullptr) return entry_failure(work, area, WBSUB_OUT_OF_MEMORY);
  int count = 0;
  Registered type = register_field(work, area, kContentTypeKey, work->WBSUB_CONTENT_TYPE,
                                   sizeof work->WBSUB_CONTENT_TYPE, &valid_content_type, WBSUB_CONTENT_TYPE_DIFFERS,
                                   WBSUB_CONTENT_TYPE_REFUSED, "Content type is \"");
  if (type == Registered::kFailed) return -1;
  count += type == Registered::kAdded;
  Registered status = register_field(work, area, status_key(), work->WBSUB_STATUS_CODE,
                                     sizeof work->WBSUB_STATUS_CODE, &valid_status, WBSUB_STATUS_DIFFERS,
                                     WBSUB_STATUS_REFUSED, "Status code is \"");
  if (status == Registered::kFailed) return -1;
  count += status == Registered::kAdded;
  int32_t length = WBSUB_ITEM_LENGTH(work, work->WBSUB_HTTP_HEADER, sizeof work->WBSUB_HTTP_HEADER,
                                     work->WBSUB_HTTP_HEADER_LENGTH, area->default_item_kind,
                                     WBSUB_EXTRA_HEADER_NEGATIVE, WBSUB_EXTRA_HEADER_TOO_LONG);
  if (length > 0) {
    std::string_view line(work->WBSUB_HTTP_HEADER, size_t(length));
    if (holds_line_break(line) ||
        keyed_list_append(area->WBSUB_RESPONSE_HEADERS, "", 0, line.data(), int32_t(line.size())) != 0) {
      return entry_failure(work, area, WBSUB_EXTRA_HEADER_REFUSED);
    }
    WBSUB_TRACE(work, ("Other HTTP header is \"" + std::string(line) + "\"").c_str(), 3);
    ++count;
  }
  // A differing value is the call's code; 6708 only when nothing else went wrong.
  if (count == 0 && area->detailed_code == 0) report_code(work, WBSUB_NOTHING_TO_REGISTER);
  return area->detailed_code != 0 ? -1 : 0;
}

// The line of a registered field, the default when there is none; empty
// when the value suppresses it.
std::string header_line(WBSUB_KEYED_LIST* list, std::string_view key, std::string_view default_value) {
  WBSUB_KEYED_ENTRY* entry = list ? keyed_list_find_key(list, key.data(), int32_t(key.size()), 1) : nullptr;
  if (entry == nullptr) return std::string(key) + std::string(default_value);
  std::string_view value(entry->value, size_t(entry->value_length));
  if (value.empty() || all_high_values(value)) return {};
  return std::string(key) + std::string(value);
}

bool write_line(WBSUB_WORK_AREA* work, const std::string& line) {
  return WBSUB_DISPLAY(work, line.data(), int32_t(line.size())) == 0;
}

bool write_header_lines(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  WBSUB_KEYED_LIST* list = area->WBSUB_RESPONSE_HEADERS;
  for (const auto& [key, fallback] : {std::pair{status_key(), std::string_view("200")},
                                      std::pair{kContentTypeKey, std::string_view("text/html")}}) {
    std::string line = header_line(list, key, fallback);
    if (!line.empty() && !write_line(work, line)) return false;
  }
  for (WBSUB_KEYED_ENTRY* entry = list ? list->first : nullptr; entry; entry = entry->next) {
    if (entry->key_length == 0 && !write_line(work, std::string(entry->value, size_t(entry->value_length)))) {
      return false;
    }
  }
  WBSUB_KEYED_LIST* cookies = area->WBSUB_RESPONSE_COOKIES;
  for (WBSUB_KEYED_ENTRY* entry = cookies ? cookies->first : nullptr; entry; entry = entry->next) {
    std::string line = "Set-Cookie: ";
    WBSUB_URL_ENCODE(std::string_view(entry->key, size_t(entry->key_length)), &line);
    line += '=';
    line.append(entry->value, size_t(entry->value_length));
    if (!write_line(work, line)) return false;
  }
  std::string session_line = session_cookie_line(work, area);
  if (!session_line.empty() && !write_line(work, session_line)) return false;
  return write_line(work, "") && WBSUB_PUT_BOM(work, area->output_code) == 0;
}

}  // namespace

int32_t put_head_entry(WBSUB_WORK_AREA* work) { return run_entry(work, "WBSUB_PUT_HEAD", &put_head); }

int32_t WBSUB_OUTPUT_HEADER(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  WBSUB_TRACE(work, "WBSUB_PUT_PARAM_HEADER start", 99);
  if (!write_header_lines(work, area)) {
    fail_with(work, WBSUB_WRITE_FAILED);
    WBSUB_TRACE(work, "WBSUB_PUT_PARAM_HEADER error end", 99);
    return -1;
  }
  WBSUB_TRACE(work, "WBSUB_PUT_PARAM_HEADER end", 99);
  return 0;
}

int32_t write_header_once(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  if (area->header_output == '0') return 0;
  WBSUB_TRACE(work, "Header has not been output yet", 99);
  if (WBSUB_OUTPUT_HEADER(work, area) != 0) return -1;
  area->header_output = '0';
  return 0;
}

}  // namespace websub

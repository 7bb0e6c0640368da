#include "web/request/request_cookies.h"

#include <string>

#include "web/frame/binding.h"
#include "web/frame/entry_frame.h"
#include "web/request/parameter_split.h"
#include "web/request/server_variables.h"
#include "web/request/url_coding.h"
#include "web/services/keyed_list.h"
#include "web/services/messages.h"
#include "web/services/trace_log.h"

namespace websub {

int32_t read_request_cookies(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  WBSUB_TRACE(work, "Get name and value from COOKIE data", 3);
  std::string cookies;
  int32_t result = read_server_variable(work, current_binding().names.cookie, SIZE_MAX, &cookies);
  if (result == WBSUB_ENV_ABSENT) {
    WBSUB_TRACE(work, "No Cookie data", 3);
    return 0;
  }
  if (result != 0) return fail_with(work, WBSUB_COOKIE_READ_FAILED);
  area->WBSUB_REQUEST_COOKIES = keyed_list_create();
  if (area->WBSUB_REQUEST_COOKIES == nullptr) return fail_with(work, WBSUB_OUT_OF_MEMORY);
  // The Japanese product reads cookies as Shift-JIS text whatever the
  // program's code.
  const bool japanese = area->product_kind == '2';
  const int32_t saved_kind = area->runtime_code_kind;
  const char saved_item_kind = area->default_item_kind;
  if (japanese) {
    area->runtime_code_kind = 0;
    area->default_item_kind = '3';
  }
  SeenFlags seen;
  result = WBSUB_SPLIT_PARAMETERS(area->WBSUB_REQUEST_COOKIES, work, cookies, ';', area->runtime_code_kind == 1,
                                  &seen);
  area->runtime_code_kind = saved_kind;
  area->default_item_kind = saved_item_kind;
  return result;
}

int32_t init_cookie_entry(WBSUB_WORK_AREA* work) {
  return run_entry(work, "WBSUB_INIT_COOKIE", [](WBSUB_WORK_AREA* w, WBSUB_INTERNAL_AREA* area) -> int32_t {
    if (area->header_output == '0') return entry_failure(w, area, WBSUB_COOKIE_HEADER_WRITTEN);
    keyed_list_destroy(area->WBSUB_RESPONSE_COOKIES);
    area->WBSUB_RESPONSE_COOKIES = nullptr;
    if (w->WBSUB_COOKIE_INIT_MODE == '\0') {
      WBSUB_TRACE(w, "Cookie initialize mode is NORMAL", 3);
      return 0;
    }
    if (w->WBSUB_COOKIE_INIT_MODE != '1') return entry_failure(w, area, WBSUB_COOKIE_BAD_MODE);
    WBSUB_TRACE(w, "Cookie initialize mode is REQUEST", 3);
    if (keyed_list_has_entries(area->WBSUB_REQUEST_COOKIES) != 1) {
      WBSUB_TRACE(w, "Request Cookie data is nothing", 3);
      return 0;
    }
    area->WBSUB_RESPONSE_COOKIES = keyed_list_create();
    if (area->WBSUB_RESPONSE_COOKIES == nullptr) return entry_failure(w, area, WBSUB_COOKIE_COPY_FAILED);
    for (WBSUB_KEYED_ENTRY* entry = area->WBSUB_REQUEST_COOKIES->first; entry; entry = entry->next) {
      std::string encoded;
      WBSUB_URL_ENCODE(std::string_view(entry->value, size_t(entry->value_length)), &encoded);
      if (keyed_list_append_unbounded(area->WBSUB_RESPONSE_COOKIES, entry->key, entry->key_length, encoded.data(),
                            int32_t(encoded.size())) != 0) {
        return entry_failure(w, area, WBSUB_COOKIE_COPY_FAILED);
      }
    }
    return 0;
  });
}

}  // namespace websub

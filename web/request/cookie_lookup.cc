#include "web/request/cookie_lookup.h"

#include <cstring>
#include <string>

#include "web/frame/entry_frame.h"
#include "web/lookup/value_fill.h"
#include "web/request/cookie_name.h"
#include "web/request/entry_kinds.h"
#include "web/request/request_code.h"
#include "web/services/keyed_list.h"
#include "web/services/messages.h"

namespace websub {
namespace {

constexpr size_t kValueSize = sizeof(WBSUB_WORK_AREA::WBSUB_COOKIE_VALUE);
constexpr size_t kConvertedRoom = kValueSize * 2;

struct GetRule {
  CookieGet form;
  const char* name;
  EntryKinds kinds;
  int32_t unicode_refusal;  // the plain forms: refused in a Unicode program
  bool national;            // refused outside the Japanese product
};

constexpr GetRule kGetRules[] = {
    {CookieGet::kPlain, "WBSUB_GET_COOKIE", {'3', '1', 0, 0}, WBSUB_GET_COOKIE_IN_UNICODE, false},
    {CookieGet::kPlainN, "WBSUB_GET_COOKIEN", {'3', '3', 0, 0}, WBSUB_GET_COOKIEN_IN_UNICODE, false},
    {CookieGet::kXX, "WBSUB_GET_COOKIE_XX", kKindsXX, 0, false},
    {CookieGet::kNX, "WBSUB_GET_COOKIE_NX", kKindsNX, 0, true},
    {CookieGet::kXN, "WBSUB_GET_COOKIE_XN", kKindsXN, 0, true},
    {CookieGet::kNN, "WBSUB_GET_COOKIE_NN", kKindsNN, 0, true},
};

bool plain(const GetRule& rule) { return rule.unicode_refusal != 0; }

Fill value_fill(const GetRule& rule, char value_kind) {
  if (rule.form == CookieGet::kPlainN) return Fill::kNamen;
  return value_kind == '3' || value_kind == '7' ? Fill::kNational : Fill::kBlanks;
}

// 8820 is reported and left in WBSUB_RESULT; the call still succeeds.
int32_t no_request_cookies(WBSUB_WORK_AREA* work) {
  report_code(work, WBSUB_COOKIE_NONE_IN_REQUEST);
  work->WBSUB_RESULT = WBSUB_COOKIE_NONE_IN_REQUEST;
  return 0;
}

int32_t WBSUB_GET_COOKIE_CMN(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char name_kind, char value_kind) {
  WBSUB_TRACE(work, "WBSUB_GET_COOKIE_CMN start", 99);
  std::string key;
  if (cookie_key(work, area, name_kind, &key) != 0) return -1;
  WBSUB_KEYED_ENTRY* found =
      keyed_list_find_key(area->WBSUB_REQUEST_COOKIES, key.data(), static_cast<int32_t>(key.size()), 1);
  if (found != nullptr) {
    work->WBSUB_SEARCH_FLAG = '1';
    WBSUB_TRACE(work, "Search data was found.", 3);
    std::string value;
    if (from_request_code(work, area, value_kind, std::string_view(found->value, size_t(found->value_length)),
                         kConvertedRoom, &value) != 0) {
      return -1;
    }
    if (value.size() > kValueSize) {
      value.resize(kValueSize);
      report_code(work, WBSUB_COOKIE_VALUE_CUT);
    }
    std::memcpy(work->WBSUB_COOKIE_VALUE, value.data(), value.size());
    work->WBSUB_COOKIE_VALUE_LENGTH = static_cast<int32_t>(value.size());
    // Cookie values are request data, which the trace log never holds.
    WBSUB_TRACE(work, ("Value of Cookie data is (" + std::to_string(value.size()) + " bytes)").c_str(), 3);
  }
  work->WBSUB_RESULT = area->detailed_code;
  WBSUB_TRACE(work, "WBSUB_GET_COOKIE_CMN end", 99);
  return 0;
}

int32_t run_get(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, const GetRule& rule) {
  work->WBSUB_SEARCH_FLAG = '0';
  const bool unicode = area->runtime_code_kind == 1;
  const char name_kind = name_kind_of(area, rule.kinds), value_kind = value_kind_of(area, rule.kinds);
  if (plain(rule)) {
    work->WBSUB_COOKIE_VALUE_LENGTH = 0;
    if (unicode) return entry_failure(work, area, rule.unicode_refusal);
  } else {
    // The forms by kind look for the request's cookies first.
    if (area->WBSUB_REQUEST_COOKIES == nullptr) return no_request_cookies(work);
    if (rule.national && national_form_refusals(work, area) != 0) return -1;
  }
  fill_value_field(work, area, value_fill(rule, value_kind), work->WBSUB_COOKIE_VALUE, kValueSize);
  if (area->WBSUB_REQUEST_COOKIES == nullptr) return no_request_cookies(work);
  return WBSUB_GET_COOKIE_CMN(work, area, name_kind, value_kind);
}

}  // namespace

int32_t get_cookie_entry(WBSUB_WORK_AREA* work, CookieGet form) {
  for (const GetRule& rule : kGetRules) {
    if (rule.form != form) continue;
    // Warnings (8512, 8514, 8810, 8820) stay in WBSUB_RESULT with result 0.
    return run_entry(work, rule.name, [&rule](WBSUB_WORK_AREA* w, WBSUB_INTERNAL_AREA* area) -> int32_t {
      int32_t result = run_get(w, area, rule);
      if (result == 0) area->detailed_code = 0;
      return result;
    });
  }
  return -1;
}

}  // namespace websub

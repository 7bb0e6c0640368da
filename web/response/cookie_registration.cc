#include "web/response/cookie_registration.h"

#include <string>
#include <string_view>

#include "web/frame/entry_frame.h"
#include "web/lookup/item_length.h"
#include "web/request/cookie_name.h"
#include "web/request/entry_kinds.h"
#include "web/request/request_code.h"
#include "web/request/url_coding.h"
#include "web/response/cookie_date.h"
#include "web/services/keyed_list.h"
#include "web/services/messages.h"

namespace websub {
namespace {

constexpr int32_t kValueSize = sizeof(WBSUB_WORK_AREA::WBSUB_COOKIE_VALUE);
constexpr size_t kConvertedRoom = size_t(kValueSize) * 2;

struct FormRule {
  CookieForm form;
  const char* set_name;
  const char* delete_name;
  EntryKinds kinds;
  bool national;  // the delete form by kind is the name's
};

constexpr FormRule kForms[] = {
    {CookieForm::kPlain, "WBSUB_SET_COOKIE", "WBSUB_DEL_COOKIE", {0, 0, 0, 0}, false},
    {CookieForm::kXX, "WBSUB_SET_COOKIE_XX", "WBSUB_DEL_COOKIE_X", kKindsXX, false},
    {CookieForm::kNX, "WBSUB_SET_COOKIE_NX", "WBSUB_DEL_COOKIE_N", kKindsNX, true},
    {CookieForm::kXN, "WBSUB_SET_COOKIE_XN", nullptr, kKindsXN, true},
    {CookieForm::kNN, "WBSUB_SET_COOKIE_NN", nullptr, kKindsNN, true},
};

const FormRule* rule_of(CookieForm form) {
  for (const FormRule& rule : kForms) {
    if (rule.form == form) return &rule;
  }
  return nullptr;
}

// The refusals before a form's work: the plain forms in a Unicode program,
// the national forms outside the Japanese product.
int32_t form_refusals(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, const FormRule& rule, int32_t plain_code) {
  if (rule.form == CookieForm::kPlain && area->runtime_code_kind == 1) return entry_failure(work, area, plain_code);
  if (rule.national) return national_form_refusals(work, area);
  return 0;
}

bool header_written(const WBSUB_INTERNAL_AREA* area) { return area->header_output == '0'; }

// A text that could end the Set-Cookie line or start another attribute.
bool breaks_the_line(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0;", 4)) != text.npos; }

// A field of the default kind up to its last non-blank byte.
std::string_view attribute(WBSUB_WORK_AREA* work, const WBSUB_INTERNAL_AREA* area, const char* field, int32_t size) {
  int32_t length = WBSUB_ITEM_LENGTH(work, field, size, 0, area->default_item_kind, 0, 0);
  return std::string_view(field, size_t(length));
}

void trace_length(WBSUB_WORK_AREA* work, const char* text, size_t length) {
  WBSUB_TRACE(work, (text + std::to_string(length)).c_str(), 3);
}

// The attributes of the cookie after its value, in their fixed order;
// codes of a bad expiry or secure flag are reported and their part left
// out. False when the path or domain would break the line.
bool attributes(WBSUB_WORK_AREA* work, const WBSUB_INTERNAL_AREA* area, std::string* text) {
  std::string_view expires = attribute(work, area, work->WBSUB_COOKIE_EXPIRES, sizeof work->WBSUB_COOKIE_EXPIRES);
  if (!expires.empty()) {
    const std::string_view whole(work->WBSUB_COOKIE_EXPIRES, sizeof work->WBSUB_COOKIE_EXPIRES);
    WBSUB_TRACE(work, ("Expires of Cookie data is \"" + std::string(whole) + "\"").c_str(), 3);
    std::string date;
    if (int32_t code = WBSUB_COOKIE_DATE(whole, &date); code != 0) {
      report_code(work, code);
    } else {
      *text += "; expires=" + date;
    }
  }
  const std::string_view path = attribute(work, area, work->WBSUB_COOKIE_PATH, sizeof work->WBSUB_COOKIE_PATH);
  const std::string_view domain =
      attribute(work, area, work->WBSUB_COOKIE_DOMAIN, sizeof work->WBSUB_COOKIE_DOMAIN);
  WBSUB_TRACE(work, ("Domain of Cookie data is \"" + std::string(domain) + "\"").c_str(), 3);
  WBSUB_TRACE(work, ("Path of Cookie data is \"" + std::string(path) + "\"").c_str(), 3);
  if (breaks_the_line(path) || breaks_the_line(domain)) return false;
  if (!path.empty()) *text += "; path=" + std::string(path);
  if (!domain.empty()) *text += "; domain=" + std::string(domain);
  if (work->WBSUB_COOKIE_SECURE == '1') {
    WBSUB_TRACE(work, "Secure of Cookie data is ON", 3);
    *text += "; secure";
  } else {
    if (work->WBSUB_COOKIE_SECURE != '\0') report_code(work, WBSUB_COOKIE_BAD_SECURE);
    WBSUB_TRACE(work, "Secure of Cookie data is OFF", 3);
  }
  return true;
}

// The cookie into the list by the entry mode.
int32_t register_cookie(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, const std::string& key,
                        const std::string& text) {
  WBSUB_KEYED_LIST*& list = area->WBSUB_RESPONSE_COOKIES;
  const char mode = work->WBSUB_COOKIE_MODE;
  if (mode != '\0' && mode != '1' && mode != '2') return entry_failure(work, area, WBSUB_COOKIE_BAD_ENTRY_MODE);
  WBSUB_TRACE(work, mode == '\0' ? "Cookie entry mode is ADDREP" : mode == '1' ? "Cookie entry mode is REPLACE"
                                                                              : "Cookie entry mode is ADD",
              3);
  const int32_t key_length = static_cast<int32_t>(key.size());
  const bool exists = list != nullptr && keyed_list_find_key(list, key.data(), key_length, 1) != nullptr;
  if (mode == '1' && !exists) return entry_failure(work, area, WBSUB_COOKIE_REPLACE_UNKNOWN);
  if (mode == '2' && exists) return entry_failure(work, area, WBSUB_COOKIE_ADD_EXISTING);
  if (exists && keyed_list_delete_key(list, key.data(), key_length, 1) != 0) {
    return entry_failure(work, area, WBSUB_COOKIE_REMOVE_FAILED);
  }
  if (list == nullptr && (list = keyed_list_create()) == nullptr) {
    return entry_failure(work, area, WBSUB_COOKIE_NOT_STORED);
  }
  if (keyed_list_append_unbounded(list, key.data(), key_length, text.data(), static_cast<int32_t>(text.size())) !=
      0) {
    return entry_failure(work, area, WBSUB_COOKIE_NOT_STORED);
  }
  return 0;
}

int32_t WBSUB_SET_COOKIE_CMN(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char name_kind, char value_kind) {
  WBSUB_TRACE(work, "WBSUB_SET_COOKIE_CMN start", 99);
  if (header_written(area)) return entry_failure(work, area, WBSUB_COOKIE_HEADER_WRITTEN);
  std::string key;
  if (cookie_key(work, area, name_kind, &key) != 0) return -1;
  const char* field = work->WBSUB_COOKIE_VALUE;
  int32_t length = WBSUB_ITEM_LENGTH(work, field, kValueSize, work->WBSUB_COOKIE_VALUE_LENGTH, value_kind,
                                     WBSUB_COOKIE_VALUE_NEGATIVE, WBSUB_COOKIE_VALUE_TOO_LONG);
  if (length < 0 || (field[0] == '\0' && field[1] == '\0')) return entry_failure(work, area, WBSUB_COOKIE_NO_VALUE);
  std::string value;
  if (to_request_code(work, area, value_kind, std::string_view(field, size_t(length)), kConvertedRoom, &value) !=
      0) {
    return -1;
  }
  if (breaks_the_line(key) || breaks_the_line(value)) return entry_failure(work, area, WBSUB_COOKIE_NOT_STORED);
  std::string encoded_name, text;
  WBSUB_URL_ENCODE(key, &encoded_name);
  WBSUB_URL_ENCODE(value, &text);
  // Cookie values are request data as often as not: only lengths traced.
  WBSUB_TRACE(work, ("Value of Cookie data is (" + std::to_string(value.size()) + " bytes)").c_str(), 3);
  trace_length(work, "Length of URL-Encoded name is ", encoded_name.size());
  trace_length(work, "Length of URL-Encoded value is ", text.size());
  if (!attributes(work, area, &text)) return entry_failure(work, area, WBSUB_COOKIE_NOT_STORED);
  const int32_t warning = area->detailed_code;
  if (register_cookie(work, area, key, text) != 0) return -1;
  area->detailed_code = warning;
  WBSUB_TRACE(work, warning != 0 ? "WBSUB_SET_COOKIE_CMN error end" : "WBSUB_SET_COOKIE_CMN end", 99);
  return warning != 0 ? -1 : 0;
}

int32_t WBSUB_DEL_COOKIE_CMN(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char name_kind) {
  WBSUB_TRACE(work, "WBSUB_DEL_COOKIE_CMN start", 99);
  if (header_written(area)) return entry_failure(work, area, WBSUB_COOKIE_HEADER_WRITTEN);
  if (area->WBSUB_RESPONSE_COOKIES == nullptr) return entry_failure(work, area, WBSUB_COOKIE_NOT_REGISTERED);
  std::string key;
  if (cookie_key(work, area, name_kind, &key) != 0) return -1;
  if (keyed_list_delete_key(area->WBSUB_RESPONSE_COOKIES, key.data(), static_cast<int32_t>(key.size()), 1) != 0) {
    return entry_failure(work, area, WBSUB_COOKIE_NOT_REGISTERED);
  }
  if (keyed_list_has_entries(area->WBSUB_RESPONSE_COOKIES) != 1) {
    keyed_list_destroy(area->WBSUB_RESPONSE_COOKIES);
    area->WBSUB_RESPONSE_COOKIES = nullptr;
  }
  WBSUB_TRACE(work, "WBSUB_DEL_COOKIE_CMN end", 99);
  return area->detailed_code != 0 ? -1 : 0;
}

}  // namespace

int32_t set_cookie_entry(WBSUB_WORK_AREA* work, CookieForm form) {
  const FormRule* rule = rule_of(form);
  return run_entry(work, rule->set_name, [rule](WBSUB_WORK_AREA* w, WBSUB_INTERNAL_AREA* area) -> int32_t {
    if (form_refusals(w, area, *rule, WBSUB_SET_COOKIE_IN_UNICODE) != 0) return -1;
    return WBSUB_SET_COOKIE_CMN(w, area, name_kind_of(area, rule->kinds), value_kind_of(area, rule->kinds));
  });
}

int32_t delete_cookie_entry(WBSUB_WORK_AREA* work, CookieForm form) {
  const FormRule* rule = rule_of(form);
  return run_entry(work, rule->delete_name, [rule](WBSUB_WORK_AREA* w, WBSUB_INTERNAL_AREA* area) -> int32_t {
    if (form_refusals(w, area, *rule, WBSUB_DEL_COOKIE_IN_UNICODE) != 0) return -1;
    return WBSUB_DEL_COOKIE_CMN(w, area, name_kind_of(area, rule->kinds));
  });
}

}  // namespace websub

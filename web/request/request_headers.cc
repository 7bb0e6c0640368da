#include "web/request/request_headers.h"

#include <cctype>
#include <cstring>
#include <string>

#include "web/frame/binding.h"
#include "web/frame/entry_frame.h"
#include "web/request/server_variables.h"
#include "web/services/messages.h"
#include "web/services/text_routines.h"

namespace websub {
namespace {

constexpr int32_t kNameSize = 64;
constexpr int32_t kValueSize = 512;
constexpr int32_t kReadBuffer = 1024;

struct HeaderRow {
  const char* header;
  const char* variable;
};

constexpr HeaderRow kHeaderTable[] = {
    {"Accept", "HTTP_ACCEPT"},
    {"Accept-Charset", "HTTP_ACCEPT_CHARSET"},
    {"Accept-Encoding", "HTTP_ACCEPT_ENCODING"},
    {"Accept-Language", "HTTP_ACCEPT_LANGUAGE"},
    {"Connection", "HTTP_CONNECTION"},
    {"Content-Encoding", "HTTP_CONTENT_ENCODING"},
    {"Content-Language", "HTTP_CONTENT_LANGUAGE"},
    {"Content-Length", "CONTENT_LENGTH"},
    {"Content-Location", "HTTP_CONTENT_LOCATION"},
    {"Content-MD5", "HTTP_CONTENT_MD5"},
    {"Content-Range", "HTTP_CONTENT_RANGE"},
    {"Content-Type", "CONTENT_TYPE"},
    {"From", "HTTP_FROM"},
    {"Host", "HTTP_HOST"},
    {"Last-Modified", "HTTP_LAST_MODIFIED"},
    {"Referer", "HTTP_REFERER"},
    {"User-Agent", "HTTP_USER_AGENT"},
    {"Via", "HTTP_VIA"},
    {"X-Forwarded-For", "HTTP_X_FORWARDED_FOR"},
};

// Headers that carry credentials or session data: their values are traced
// by length only.
bool is_secret_header(const char* name) {
  for (const char* secret : {"Authorization", "Proxy-Authorization", "Cookie"}) {
    if (std::strlen(name) == std::strlen(secret) && WBSUB_COMPARE_NOCASE(name, secret, kNameSize) == 0) return true;
  }
  return false;
}

// The name's length by the given length (step of the rules below), or -1
// after 8008 for a name of blanks and zero bytes only.
int32_t name_length(WBSUB_WORK_AREA* work) {
  int32_t given = work->WBSUB_HEADER_NAME_LENGTH;
  if (given >= 1 && given <= kNameSize) return given;
  if (given > kNameSize) {
    report_code(work, WBSUB_HEADER_NAME_TOO_LONG);
    return kNameSize;
  }
  if (given < 0) report_code(work, WBSUB_HEADER_NAME_NEGATIVE);
  int32_t length = kNameSize;
  while (length > 0 && (work->WBSUB_HEADER_NAME[length - 1] == ' ' || work->WBSUB_HEADER_NAME[length - 1] == 0)) {
    --length;
  }
  if (length == 0) {
    report_code(work, WBSUB_HEADER_NAME_MISSING);
    return -1;
  }
  return length;
}

int32_t table_header(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, const char* name, std::string* value) {
  const char* variable = header_variable(name);
  if (variable == nullptr) {
    area->detailed_code = WBSUB_HEADER_ABSENT;
    return -1;
  }
  WBSUB_TRACE(work, ("CGI environment name is \"" + std::string(variable) + "\"").c_str(), 99);
  char buffer[kReadBuffer] = {};
  int32_t length = kReadBuffer;
  int32_t result = WBSUB_GET_CGI_ENV(work, variable, buffer, &length);
  if (result == 0) {
    value->assign(buffer, size_t(length));
    return 0;
  }
  area->detailed_code = result == WBSUB_ENV_ABSENT                                          ? WBSUB_HEADER_ABSENT
                        : result == WBSUB_ENV_MORE_DATA || result == WBSUB_ENV_BUFFER_SMALL ? WBSUB_HEADER_TOO_LARGE
                                                                                            : WBSUB_HEADER_READ_FAILED;
  return -1;
}

int32_t server_header(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, const char* name, std::string* value) {
  std::string small = name;
  for (char& c : small) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  int32_t result = current_binding().request_header(work, small.c_str(), value);
  if (result == 0) return 0;
  area->detailed_code = result == WBSUB_ENV_ABSENT ? WBSUB_HEADER_ABSENT : WBSUB_HEADER_READ_FAILED;
  return -1;
}

int32_t receive_header(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  work->WBSUB_HEADER_VALUE_LENGTH = 0;
  std::memset(work->WBSUB_HEADER_VALUE, ' ', sizeof work->WBSUB_HEADER_VALUE);
  int32_t length = name_length(work);
  if (length < 0) return -1;
  const int32_t reported = area->detailed_code;  // 8004 or 8006, reported already
  char name[128] = {};
  std::memcpy(name, work->WBSUB_HEADER_NAME, size_t(length));
  WBSUB_TRACE(work, ("Specified Header name is \"" + std::string(name) + "\"").c_str(), 3);
  area->detailed_code = 0;
  std::string value;
  if (WBSUB_READ_REQUEST_HEADER(work, name, &value) == 0 && value.size() > size_t(kValueSize)) {
    area->detailed_code = WBSUB_INFO_CUT;
  }
  // A refused length decides the result even when the lookup failed too.
  if (area->detailed_code != 0 && area->detailed_code != reported) report_code(work, area->detailed_code);
  if (reported != 0) area->detailed_code = reported;
  if (area->detailed_code != 0) return -1;
  std::memcpy(work->WBSUB_HEADER_VALUE, value.data(), value.size());
  work->WBSUB_HEADER_VALUE_LENGTH = int32_t(value.size());
  std::string shown = is_secret_header(name) ? "(" + std::to_string(value.size()) + " bytes)" : value;
  WBSUB_TRACE(work, ("Header value is \"" + shown + "\"").c_str(), 3);
  return 0;
}

}  // namespace

const char* header_variable(const char* name) {
  const size_t length = std::strlen(name);
  for (const HeaderRow& row : kHeaderTable) {
    if (std::strlen(row.header) == length && WBSUB_COMPARE_NOCASE(row.header, name, int32_t(length)) == 0) {
      return row.variable;
    }
  }
  return nullptr;
}

int32_t WBSUB_READ_REQUEST_HEADER(WBSUB_WORK_AREA* work, const char* name, std::string* value) {
  WBSUB_INTERNAL_AREA* area = work->WBSUB_WORK_ADDR;
  return current_binding().request_header ? server_header(work, area, name, value)
                                          : table_header(work, area, name, value);
}

int32_t receive_header_entry(WBSUB_WORK_AREA* work) {
  return run_entry(work, "WBSUB_RECEIVE_HEADER", &receive_header);
}

}  // namespace websub

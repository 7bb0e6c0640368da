#include "web/request/request_information.h"

#include <cstring>
#include <string>

#include "platform/os/files/file.h"
#include "web/frame/binding.h"
#include "web/frame/entry_frame.h"
#include "web/request/server_variables.h"
#include "web/services/charcode.h"
#include "web/services/messages.h"

namespace websub {
namespace {

constexpr size_t kInfoRoom = 1024;

constexpr struct {
  char type;
  const char* name;
} kTypes[] = {{'\0', "WBSUB_URI"},           {'1', "WBSUB_URL"},
              {'2', "WBSUB_SERVERTYPE"},     {'3', "WBSUB_VIRTUALPATH"},
              {'4', "WBSUB_PHYSICALPATH"},   {'5', "WBSUB_CONTENT_DATA"},
              {'6', "WBSUB_LANGUAGE"},       {'7', "WBSUB_ENCODING"},
              {'8', "WBSUB_REQMIMETYPE"},    {'9', "WBSUB_REQUEST_METHOD"},
              {'A', "WBSUB_PATH_INFO"},      {'B', "WBSUB_PATH_TRANSLATED"},
              {'C', "WBSUB_REMOTE_ADDR"},    {'D', "WBSUB_REMOTE_HOST"},
              {'E', "WBSUB_GATEWAY_INTERFACE"}, {'F', "WBSUB_SERVER_NAME"},
              {'G', "WBSUB_SERVER_PORT"},    {'H', "WBSUB_SERVER_PROTOCOL"},
              {'I', "WBSUB_SERVER_PORT_SECURE"}};

const char* type_name(char type) {
  for (const auto& entry : kTypes) {
    if (entry.type == type) return entry.name;
  }
  return nullptr;
}

// The fact, 0 or its detail code (9010 not available, 9020 cut).
int32_t fact_of(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char type, std::string* value) {
  if (type == '5') {
    *value = area->WBSUB_CONTENT_HEAD;
    return 0;
  }
  if (type == '9') {
    *value = std::string(area->request_method, strnlen(area->request_method, sizeof area->request_method));
    return 0;
  }
  int32_t result = current_binding().request_fact(work, type, value);
  if (result != 0) return WBSUB_INFO_NOT_AVAILABLE;
  // The request data follows the path of a GET request.
  if ((type == '\0' || type == '1') && std::strcmp(area->request_method, "GET") == 0 &&
      area->WBSUB_CONTENT_HEAD[0] != '\0' && value->size() + 1 < kInfoRoom) {
    *value += '?';
    *value += area->WBSUB_CONTENT_HEAD;
  }
  int32_t code = 0;
  if (value->size() > kInfoRoom) {
    value->resize(kInfoRoom);
    code = WBSUB_INFO_CUT;
  }
  if (type == 'B' && !platform::os::file_status(*value)) return WBSUB_INFO_NOT_AVAILABLE;
  return code;
}

int32_t request_info(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  work->WBSUB_REQUEST_INFO_LENGTH = 0;
  std::memset(work->WBSUB_REQUEST_INFO, ' ', sizeof work->WBSUB_REQUEST_INFO);
  const char type = work->REQUEST_INFO_TYPE;
  const char* name = type_name(type);
  if (name == nullptr) return entry_failure(work, area, WBSUB_INFO_UNKNOWN_TYPE);
  WBSUB_TRACE(work, (std::string("REQUEST_INFO_TYPE is ") + name).c_str(), 3);
  std::string value;
  int32_t code = fact_of(work, area, type, &value);
  if (code != 0 && code != WBSUB_INFO_CUT) return entry_failure(work, area, code);
  if (area->runtime_code_kind == 1 && !value.empty()) {
    char converted[3072];
    int32_t length = 0;
    if (WBSUB_CONVERT_CHARCODE(work, value.data(), int32_t(value.size()), converted, sizeof converted, &length,
                               kSjisToUtf8, true) != 0) {
      area->detailed_code = work->WBSUB_RESULT;
      return -1;
    }
    value.assign(converted, size_t(length));
    if (value.size() > kInfoRoom) {
      value.resize(kInfoRoom);
      code = WBSUB_INFO_CUT;
    }
  }
  value.copy(work->WBSUB_REQUEST_INFO, value.size());
  work->WBSUB_REQUEST_INFO_LENGTH = int32_t(value.size());
  // The request data is a parameter value of the request: its length only.
  if (type == '5') {
    WBSUB_TRACE(work, ("Acquired data is " + std::to_string(value.size()) + " bytes").c_str(), 3);
  } else {
    WBSUB_TRACE(work, ("Acquired data is \"" + value + "\"").c_str(), 3);
  }
  if (code == WBSUB_INFO_CUT) {
    report_code(work, WBSUB_INFO_CUT);
    work->WBSUB_RESULT = WBSUB_INFO_CUT;
  }
  area->detailed_code = 0;
  return 0;
}

struct AuthorizeField {
  const char* VariableNames::*name;
  char* field;
  int32_t width;
  int32_t* length;
  int32_t error_code;
  int32_t cut_code;
};

int32_t authorize(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  const AuthorizeField fields[] = {
      {&VariableNames::auth_user, work->WBSUB_AUTH_USER, 90, &work->WBSUB_AUTH_USER_LENGTH, WBSUB_USER_UNREADABLE,
       WBSUB_USER_CUT},
      {&VariableNames::auth_password, work->WBSUB_AUTH_PASSWORD, 90, &work->WBSUB_AUTH_PASSWORD_LENGTH,
       WBSUB_PASSWORD_UNREADABLE, WBSUB_PASSWORD_CUT},
      {&VariableNames::remote_addr, work->WBSUB_CLIENT_ADDR, 64, &work->WBSUB_CLIENT_ADDR_LENGTH,
       WBSUB_ADDRESS_UNREADABLE, WBSUB_ADDRESS_CUT},
      {&VariableNames::auth_type, work->WBSUB_AUTH_TYPE, 36, &work->WBSUB_AUTH_TYPE_LENGTH,
       WBSUB_AUTH_TYPE_UNREADABLE, WBSUB_AUTH_TYPE_CUT},
  };
  for (const AuthorizeField& f : fields) {
    std::memset(f.field, ' ', size_t(f.width));
    *f.length = 0;
  }
  int32_t error = 0;
  for (const AuthorizeField& f : fields) {
    std::string value;
    int32_t result = read_server_variable(work, current_binding().names.*f.name, 256, &value);
    if (result != 0 && result != WBSUB_ENV_BUFFER_SMALL) {
      report_code(work, f.error_code);
      error = f.error_code;
      continue;
    }
    if (result == WBSUB_ENV_BUFFER_SMALL || value.size() > size_t(f.width)) {
      value.resize(size_t(f.width));
      report_code(work, f.cut_code);
    }
    value.copy(f.field, value.size());
    *f.length = int32_t(value.size());
  }
  area->detailed_code = error;
  work->WBSUB_RESULT = error;
  return error != 0 ? -1 : 0;
}

}  // namespace

int32_t request_info_entry(WBSUB_WORK_AREA* work) {
  return run_entry(work, "WBSUB_GET_REQUEST_INFO", &request_info);
}

int32_t authorize_entry(WBSUB_WORK_AREA* work) { return run_entry(work, "WBSUB_GET_AUTHORIZE", &authorize); }

}  // namespace websub

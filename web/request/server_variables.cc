#include "web/request/server_variables.h"

#include <cstring>

#include "web/frame/binding.h"
#include "web/services/trace_log.h"

namespace websub {

int32_t read_server_variable(WBSUB_WORK_AREA* work, const char* name, size_t room, std::string* value) {
  WBSUB_TRACE(work, "WBSUB_GET_CGI_ENV start", 99);
  value->clear();
  int32_t result = current_binding().get_variable(work, name, value);
  if (result != 0) value->clear();
  if (result == 0 && value->size() > room) {
    value->resize(room);
    result = WBSUB_ENV_BUFFER_SMALL;
  }
  WBSUB_TRACE(work, "WBSUB_GET_CGI_ENV end", 99);
  return result;
}

int32_t WBSUB_GET_CGI_ENV(WBSUB_WORK_AREA* work, const char* name, char* buffer, int32_t* length) {
  const size_t room = *length > 0 ? size_t(*length) : 0;
  std::string value;
  WBSUB_TRACE(work, "WBSUB_GET_CGI_ENV start", 99);
  int32_t result = current_binding().get_variable(work, name, &value);
  WBSUB_TRACE(work, "WBSUB_GET_CGI_ENV end", 99);
  if (result != 0) {
    *length = 0;
    return result;
  }
  *length = static_cast<int32_t>(value.size());
  if (value.size() >= room) {
    std::memcpy(buffer, value.data(), room);
    return WBSUB_ENV_BUFFER_SMALL;
  }
  std::memcpy(buffer, value.data(), value.size());
  buffer[value.size()] = '\0';
  return 0;
}

}  // namespace websub

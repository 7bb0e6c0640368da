/*
 * Turns the text of a CONTENT_LENGTH into a bounded number and cuts a path at its last slash,
 * working on the arguments alone.
 */
#include "web/frame/binding_support.h"

#include "web/websub.h"

namespace websub {

int32_t declared_content_size(bool read, const std::string& text, int64_t* size) {
  *size = 0;
  if (!read) return 0;
  if (text.size() >= 11 || (text.size() == 10 && text[0] >= '3' && text[0] <= '9')) {
    return WBSUB_CONTENT_TOO_LARGE;
  }
  // At most ten characters get this far, so the sum cannot overflow.
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  if (value > 2147483646) return WBSUB_CONTENT_TOO_LARGE;
  *size = value;
  return 0;
}

std::string before_last_slash(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace websub

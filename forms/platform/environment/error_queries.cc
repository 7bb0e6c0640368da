// Classes and texts of error numbers: the Windows numbers of the wrapped
// calls and the standard library's errno numbers.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "forms/platform/environment/error_texts.h"
#include "forms/platform/files/file_services.h"
#include "forms/platform/text_services.h"

PRINTPLATFORM_API int32_t ExZqComErrorChk(uint32_t error) {
  // The file error classes; of the other numbers only 63 keeps class 4.
  const int32_t error_class = ExZqFilErrorChk(error);
  if (error_class != 4) return error_class;
  return error == 63 ? 4 : 0;
}

PRINTPLATFORM_API int32_t ExZqComSysErrorChk(uint32_t error, int32_t kind) {
  if (kind == 0) return ExZqComErrorChk(error);
  switch (error) {
    case ENOSPC:
      return 1;
    case ENOMEM:
      return 2;
    case EPERM:
    case ENOENT:
    case EACCES:
    case EEXIST:
    case EROFS:
      return 3;
    default:
      return 4;
  }
}

// Kind 0: the text of a Windows number, written only when it fits with its
// terminator (0 otherwise, and for a number without a text). Any other
// kind: the standard library's text, cut to fit.
PRINTPLATFORM_API int32_t ExZqComErrorString(uint32_t error, char* buffer, uint32_t size, int32_t kind) {
  if (buffer == nullptr || size == 0) return 0;
  if (kind == 0) {
    const char* text = printplatform::windows_error_text(error);
    if (text == nullptr) return 0;
    const size_t length = std::strlen(text);
    if (length + 1 > size) return 0;
    std::memcpy(buffer, text, length + 1);
    return static_cast<int32_t>(length);
  }
  const char* text = std::strerror(static_cast<int>(error));
  const size_t length = std::min<size_t>(std::strlen(text), size - 1);
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return static_cast<int32_t>(length);
}

PRINTPLATFORM_API int32_t ExZqPrtErrorChk(uint32_t error) {
  if (error == 53 || error == 1722 || error == 1783) return 5;
  return ExZqFilErrorChk(error);
}

#include "web/services/text_routines.h"

#include <cstring>

#include "runtime/core/runcore.h"
#include "web/frame/internal_access.h"
#include "web/services/messages.h"
#include "web/services/trace_log.h"

namespace websub {

int32_t WBSUB_CHAR_LENGTH(uint8_t first, char kind) {
  if (kind == '1' || kind == '2') {
    if (first == 0x8F) return 3;
    if (first == 0x8E || (first >= 0xA1 && first <= 0xFE)) return 2;
    return 1;
  }
  if (kind == '3' && ((first >= 0x81 && first <= 0x9F) || (first >= 0xE0 && first <= 0xFC))) return 2;
  return 1;
}

int32_t WBSUB_SPLIT_BASENAME(const char* text, int32_t length, char mode, char kind, const char** start) {
  if (text == nullptr || length < 0) return -1;
  if (length == 0) return 0;
  auto is_separator = [mode](char c) {
    return (c == '\\' && mode != kSeparatorSlash) || (c == '/' && mode != kSeparatorBackslash);
  };
  int32_t last = -1;
  for (int32_t at = 0; at < length;) {
    if (is_separator(text[at])) last = at;
    at += WBSUB_CHAR_LENGTH(static_cast<uint8_t>(text[at]), kind);
  }
  if (last < 0) {
    *start = text;
    return length;
  }
  if (last == length - 1) return 0;
  *start = text + last + 1;
  return length - last - 1;
}

int32_t WBSUB_COMPARE_NOCASE(const char* a, const char* b, int32_t count) {
  auto folded = [](char c) -> int32_t {
    auto byte = static_cast<signed char>(c);
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : byte;
  };
  for (int32_t i = 0; i < count; ++i) {
    int32_t x = folded(a[i]), y = folded(b[i]);
    if (x != y || x == 0) return x - y;
  }
  return 0;
}

const char* WBSUB_FIND_TEXT(const char* text, const char* pattern) {
  if (text == nullptr || *text == '\0') return nullptr;
  return std::strstr(text, pattern);
}

int64_t WBSUB_LEADING_NUMBER(const char* text) {
  int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + (*text - '0');
  return value;
}

int32_t WBSUB_GET_NATIONAL_SPACE(WBSUB_WORK_AREA* work) {
  WBSUB_INTERNAL_AREA* area = usable_area(work);
  switch (QTRBGRCS(12)) {
    case 1:
      if (area) area->national_space = 0x3000;
      return 0;
    case 5:
      if (area) area->national_space = 0x0020;
      return 0;
    default:
      WBSUB_TRACE(work, "Acquisition failure of Inner code (GRCS_OBJSP)", 99);
      report_code(work, WBSUB_RUNTIME_INFO_MISSING);
      return -1;
  }
}

}  // namespace websub

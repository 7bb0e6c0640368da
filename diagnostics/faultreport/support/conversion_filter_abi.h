// The call a site's conversion filter library serves: it exports `CobToGL`
// and a product version text (COBPLAT_PRODUCT_VERSION, "V10.1.0"; the
// major number, after the first character, must be 10 or more).
//
//   int32_t CobToGL(writer, code, first position, second position or null, list out)
//
// The writer appends a wide formatted line to the report. Results: 1 the
// filter's lines (the list) replace the plain position lines; -1 its lines
// and then the plain lines; -2 memory shortage; -3 a system error (errno);
// others: nothing more is written. The list is one malloc'd block: a 16-bit
// count at its start and, 8 bytes in, that many malloc'd NUL-terminated
// UTF-16 texts; the caller frees the texts and then the list.
#pragma once

#include <cstdint>

namespace faultreport {

using FilterLineWriter = int (*)(const char16_t* format, ...);
using CobToGLEntry = int32_t (*)(FilterLineWriter writer, int32_t code, const void* first, const void* second,
                                 void** list);

inline constexpr size_t kFilterListTexts = 8;  // offset of the text pointers in the list

inline uint16_t filter_list_count(const void* list) { return *static_cast<const uint16_t*>(list); }
inline char16_t** filter_list_texts(void* list) {
  return reinterpret_cast<char16_t**>(static_cast<char*>(list) + kFilterListTexts);
}

}  // namespace faultreport

// Stand-in of a site's conversion filter: it answers each call by the code
// it is given, so that callers can meet every result the call allows.
//   1: two lines of its own (result 1)      2: one line, then the plain lines (-1)
//   3: memory shortage (-2)                 4: a system error, EACCES (-3)
//   5: throws a C++ exception               other: writes one line through the writer (0)
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "diagnostics/faultreport/support/conversion_filter_abi.h"
#include "platform/os/libraries/resource_table.h"

COBPLAT_PRODUCT_VERSION = CONVFILTER_VERSION;

namespace {

char16_t* copy_of(const char16_t* text) {
  size_t length = std::char_traits<char16_t>::length(text);
  auto* copy = static_cast<char16_t*>(std::malloc((length + 1) * sizeof(char16_t)));
  std::memcpy(copy, text, (length + 1) * sizeof(char16_t));
  return copy;
}

void* text_list(std::initializer_list<const char16_t*> texts) {
  void* list = std::calloc(1, faultreport::kFilterListTexts + texts.size() * sizeof(char16_t*));
  *static_cast<uint16_t*>(list) = static_cast<uint16_t>(texts.size());
  char16_t** slots = faultreport::filter_list_texts(list);
  for (const char16_t* text : texts) *slots++ = copy_of(text);
  return list;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t CobToGL(faultreport::FilterLineWriter writer, int32_t code,
                                                                  const void*, const void*, void** list) {
  switch (code) {
    case 1:
      *list = text_list({u"PAYROLL.PCO 120", u"給与計算"});
      return 1;
    case 2:
      *list = text_list({u"PAYROLL.PCO 121"});
      return -1;
    case 3:
      return -2;
    case 4:
      errno = EACCES;
      return -3;
    case 5:
      throw std::runtime_error("conversion table damaged");
    default:
      writer(u"  converted by %s\r\n", u"convfilter");
      return 0;
  }
}

#include "forms/platform/country_texts.h"

#include <algorithm>
#include <cstring>

#include "forms/aux/charwidths/charwidths.h"

namespace printplatform {
namespace {

template <size_t N, size_t M>
void copy_text(char (&target)[N], const char (&source)[M], uint32_t length) {
  std::memcpy(target, source, std::min<size_t>({length, N - 1, M}));
}

}  // namespace

void fill_country_texts(ZqCountryInfo& country) {
  charwidths::MdwCountryInfo record{};
  MdwGetCountryInfo(&record);
  copy_text(country.double_space, record.fullWidthSpace, record.screenLengths[0]);
  const uint16_t space = MdfGetUcs2DoubleSpace();
  const uint8_t low = space & 0xFF, high = space >> 8;
  country.ucs2_space[0] = low;
  country.ucs2_space[1] = high;
  country.system_escape[0] = 0xFF;
  country.system_escape[1] = 0x01;
  country.system_escape[2] = static_cast<uint8_t>(country.double_space[0]);
  country.system_escape[3] = static_cast<uint8_t>(country.double_space[1]);
  uint8_t kind = 0x20;
  country.unicode_escape[0] = 0xFF;
  country.unicode_escape[2] = low;
  country.unicode_escape[3] = high;
  if (low == 0) {
    country.unicode_escape[2] = 0xFF;
    kind = 0x23;
  }
  if (high == 0) {
    country.unicode_escape[3] = 0xFF;
    kind |= 0x02;
  }
  country.unicode_escape[1] = kind;
  copy_text(country.window_title, record.progressTitle, record.progressLengths[0]);
  copy_text(country.printing, record.printing, record.progressLengths[1]);
  copy_text(country.cancel_button, record.cancelLabel, record.progressLengths[2]);
  copy_text(country.mincho_font, record.progressFont, record.progressLengths[3]);
  copy_text(country.gothic_font, record.secondFont, record.secondFontLength);
}

}  // namespace printplatform

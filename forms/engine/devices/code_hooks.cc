// The code hooks of the record code conversion: the record and data code
// types pass unchanged, the SIA field hook refuses every call, and the
// double-byte and single-byte hooks choose the Windows printer's converter.
#include "forms/engine/devices/device_dispatch.h"

namespace formengine {
namespace {

inline constexpr uint32_t kDitblEucThroughSjis = 0x0010;
inline constexpr uint32_t kDitblEbcdicIconv = 0x2000;

using C = CodeConverter;

bool ebcdic(uint8_t code) { return code >= 3 && code <= 6; }

}  // namespace

Conversion jpn_conversion(const Ditbl* ditbl, uint8_t record_code, uint8_t output_code) {
  if (record_code == 2) {
    if ((ditbl->flags & kDitblEucThroughSjis) != 0) return {C::kEucJpnToSjis, C::kEbcJpnToGlyph, true};
    return {C::kEucJpnConv};
  }
  if (ebcdic(record_code)) return {C::kEbcJpnToGlyph};
  if (record_code == 7) return {C::kEuc2JpnToSjis};
  if (ebcdic(output_code)) return {C::kSjisJpnToEbc};
  return {};
}

Conversion ank_conversion(const Ditbl* ditbl, uint8_t record_code, uint8_t output_code) {
  const bool iconv = (ditbl->flags & kDitblEbcdicIconv) != 0;
  if (record_code == 2 || record_code == 7) return {C::kEucAnkToSjis};
  if (ebcdic(record_code)) return {iconv ? C::kEbcAnkToSjisIconv : C::kEbcAnkToSjis};
  if (output_code == 2 || output_code == 7) return {C::kSjisAnkToEuc};
  if (ebcdic(output_code)) return {iconv ? C::kSjisAnkToEbcIconv : C::kSjisAnkToEbc};
  return {};
}

}  // namespace formengine

extern "C" uint8_t zqfcd_RecCode(uint8_t code_type, int32_t, Ditbl*) { return code_type; }
extern "C" uint8_t zqfcd_DataCode(uint8_t code_type) { return code_type; }
extern "C" int32_t zqfcd_FieldConv(void*) { return -1; }

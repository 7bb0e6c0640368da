// The code hooks of the record code conversion: the record and data code
// types pass unchanged, the SIA field hook refuses every call, and the
// double-byte and single-byte hooks choose the Windows printer's converter.
#include "forms/engine/devices/device_dispatch.h"

namespace formengine {
namespace {

inline constexpr uint32_t kDitblEucThroughSjis = 0x0010;
inline constexpr uint32_t kDitblEbcdicIconv = 0x2000;

bool ebcdic(uint8_t code) { return code >= 3 && code <= 6; }

}  // namespace

Conversion jpn_conversion(const Ditbl* ditbl, uint8_t record_code, uint8_t output_code) {
  if (record_code == 2) {
    if ((ditbl->flags & kDitblEucThroughSjis) != 0) return {"zqfwr_EucJpnToSjis", "zqfwr_EbcJpnToGlyph", true};
    return {"zqfwr_EucJpnConv", nullptr, false};
  }
  if (ebcdic(record_code)) return {"zqfwr_EbcJpnToGlyph", nullptr, false};
  if (record_code == 7) return {"zqfwr_Euc2JpnToSjis", nullptr, false};
  if (ebcdic(output_code)) return {"zqfwr_SjisJpnToEbc", nullptr, false};
  return {nullptr, nullptr, false};
}

Conversion ank_conversion(const Ditbl* ditbl, uint8_t record_code, uint8_t output_code) {
  const bool iconv = (ditbl->flags & kDitblEbcdicIconv) != 0;
  if (record_code == 2 || record_code == 7) return {"zqfwr_EucAnkToSjis", nullptr, false};
  if (ebcdic(record_code)) return {iconv ? "zqfwr_EbcAnkToSjisIconv" : "zqfwr_EbcAnkToSjis", nullptr, false};
  if (output_code == 2 || output_code == 7) return {"zqfwr_SjisAnkToEuc", nullptr, false};
  if (ebcdic(output_code)) return {iconv ? "zqfwr_SjisAnkToEbcIconv" : "zqfwr_SjisAnkToEbc", nullptr, false};
  return {nullptr, nullptr, false};
}

}  // namespace formengine

extern "C" uint8_t zqfcd_RecCode(uint8_t code_type, int32_t, Ditbl*) { return code_type; }
extern "C" uint8_t zqfcd_DataCode(uint8_t code_type) { return code_type; }
extern "C" int32_t zqfcd_FieldConv(void*) { return -1; }

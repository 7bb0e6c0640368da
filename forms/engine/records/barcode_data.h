// The preparation of bar code data that the bar code writers share: the
// conversions that keep zero bytes (plain, with the FNC characters of Code
// 128, to Shift JIS, and by QR Code runs), the length modes, and the
// modulus-10 check digit the devices use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "forms/engine/records/bar_settings.h"

namespace formengine {

// A prepared field: the bytes in a work area of the platform's memory,
// freed with the object.
class BarData {
 public:
  BarData() = default;
  BarData(const BarData&) = delete;
  BarData& operator=(const BarData&) = delete;
  ~BarData();
  // A work area of `size` bytes; false when the allocation fails (its
  // result in `*error`).
  bool allocate(size_t size, uint32_t* error);
  uint8_t* bytes() const { return bytes_; }
  size_t length() const { return length_; }
  void set_length(size_t length) { length_ = length; }
  std::string_view view() const { return {reinterpret_cast<const char*>(bytes_), length_}; }

 private:
  MemHandle handle_ = nullptr;
  uint8_t* bytes_ = nullptr;
  size_t length_ = 0;
};

// Results of the preparations besides 0.
inline constexpr int32_t kBarNoWorkArea = -1;      // the allocation failed (traced "ExZqMemSpget")
inline constexpr int32_t kBarNotConverted = -2;    // the code conversion failed
inline constexpr int32_t kBarFncMissing = -3;      // an FNC character is not set

// The zero-keeping conversion to the system code; `mode` kToFirstZero or
// kNoTrailingZeros cut the result, any other mode keeps its length.
int32_t zqcwr256_convoutnull(ZqErrCtx* ctx, Zelct* s, std::string_view data, BarLength mode, BarData* out);
// The same with the four FNC characters of `fnc` becoming 0xF0 to 0xF3.
int32_t zqcwr257_convBarFNCn(ZqErrCtx* ctx, Zelct* s, std::string_view data, const uint8_t fnc[4], BarLength mode,
                             BarData* out);
// The zero-keeping conversion to Shift JIS, no length mode.
int32_t zqcwr281_convBarToSjis(ZqErrCtx* ctx, Zelct* s, std::string_view data, BarData* out);
// QR Code data: each run between zero characters converted on its own,
// the runs kept apart by one zero byte; the length follows `mode` (the
// LW stream device keeps everything when no mode is given).
int32_t zqcwr258_qrcodecnv(ZqErrCtx* ctx, Zelct* s, std::string_view data, BarLength mode, BarData* out);

// The field's data converted to the system code as it is (no marks).
int32_t convert_to_system(ZqErrCtx* ctx, Zelct* s, std::string_view data, BarData* out);
// Cuts a prepared length by the marks of zero characters: `zero[i]` says
// whether byte i of the result is a restored zero character.
size_t apply_length_mode(const uint8_t* zero, size_t length, BarLength mode);

}  // namespace formengine

extern "C" {
// The check digit character of `count` digits: weight 3 on the rightmost
// digit, then 1 and 3 alternately; (10 - sum mod 10) mod 10.
char Zqcwr_CheckDigit10(const char* digits, int32_t count);
}

// Stand-in of the host-code library (module id 22, file "ebcdicconv"): the
// single bytes of the host code sets over charsetlib's YMK tables: the
// kana form for "CnvAscEbk", the Latin form for "CnvAscEbs" and
// "CnvAscEba" (their mode argument is taken as given).
#include <cstdint>

#include "forms/engine/pdf/host_codes.h"
#include "outside/charsetlib/ymk_code.h"

namespace {

int32_t convert(ymk::Form form, int32_t direction, uint8_t byte, uint8_t* out) {
  if (out == nullptr) return -1;
  const int result = direction == formengine::kHostToPc ? ymk::pc_of_ebcdic(byte, form) : ymk::ebcdic_of_pc(byte, form);
  if (result < 0) return -1;
  *out = static_cast<uint8_t>(result);
  return 0;
}

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

// One byte of the kind (0 kana, 1 and 2 Latin) to the PC code (direction
// 1) or from it (any other direction): the converted byte, -1 when it has
// no counterpart.
EXPORT int32_t ChkEbcd(int32_t direction, uint8_t byte, int32_t kind) {
  const ymk::Form form = kind == 0 ? ymk::kKana : ymk::kLatin;
  return direction == formengine::kHostToPc ? ymk::pc_of_ebcdic(byte, form) : ymk::ebcdic_of_pc(byte, form);
}

EXPORT int32_t CnvAscEbs(int32_t direction, int32_t, uint8_t byte, uint8_t* out) {
  return convert(ymk::kLatin, direction, byte, out);
}

EXPORT int32_t CnvAscEba(int32_t direction, int32_t, uint8_t byte, uint8_t* out) {
  return convert(ymk::kLatin, direction, byte, out);
}

EXPORT int32_t CnvAscEbk(int32_t direction, int32_t, uint8_t byte, uint8_t* out) {
  return convert(ymk::kKana, direction, byte, out);
}

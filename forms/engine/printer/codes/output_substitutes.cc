/*
 * Chooses between the session's substitute and a fixed default, and stores the choice through
 * put_result, so the target's capacity bounds it. The session's values are read from the Ditbl at
 * each call. The Shift JIS substitutes are unset when their bytes are zero, the host ones when
 * their length is zero.
 */
#include "forms/engine/printer/codes/output_substitutes.h"

#include <algorithm>

namespace formengine {
namespace {

constexpr uint8_t kJpnDefault[2] = {0x81, 0x51};
constexpr uint8_t kAnkDefault = 0x5F;
constexpr uint8_t kHostJpnDefault[2] = {0x42, 0x6D};
constexpr uint8_t kHostAnkDefault = 0x6D;

const OutputSubstitutes& of(const Ditbl* ditbl) { return ditbl->printer.substitutes; }

}  // namespace

void jpn_substitute(const Ditbl* ditbl, uint8_t out[2]) {
  const OutputSubstitutes& s = of(ditbl);
  // One nonzero byte is enough to count as set; only 00 00 falls back to 81 51.
  const bool set = s.jpn[0] != 0 || s.jpn[1] != 0;
  out[0] = set ? s.jpn[0] : kJpnDefault[0];
  out[1] = set ? s.jpn[1] : kJpnDefault[1];
}

void put_jpn_substitute(const Ditbl* ditbl, CodeRequest* request) {
  uint8_t bytes[2];
  jpn_substitute(ditbl, bytes);
  put_result(request, bytes, 2);
}

void put_ank_substitute(const Ditbl* ditbl, CodeRequest* request) {
  const uint8_t byte = of(ditbl).ank != 0 ? of(ditbl).ank : kAnkDefault;
  put_result(request, &byte, 1);
}

void put_host_jpn_substitute(const Ditbl* ditbl, CodeRequest* request) {
  const OutputSubstitutes& s = of(ditbl);
  // The stored length is capped at the field's size, so a larger value cannot read past it.
  if (s.host_jpn_length == 0) put_result(request, kHostJpnDefault, 2);
  else put_result(request, s.host_jpn, std::min<int32_t>(s.host_jpn_length, sizeof s.host_jpn));
}

void put_host_ank_substitute(const Ditbl* ditbl, CodeRequest* request) {
  const OutputSubstitutes& s = of(ditbl);
  if (s.host_ank_length == 0) put_result(request, &kHostAnkDefault, 1);
  else put_result(request, s.host_ank, std::min<int32_t>(s.host_ank_length, sizeof s.host_ank));
}

}  // namespace formengine

#include "forms/engine/formdefs/conversion/euc_forms.h"

namespace formdefs {

bool compact_to_single_shift(const uint8_t* source, uint32_t length, uint8_t mode, TextWriter& out) {
  switch (mode & 0x0F) {
    case kSingleText:
      for (uint32_t i = 0; i < length; ++i) {
        const uint8_t b = source[i];
        if (b >= 0xA1 && b <= 0xDF && !out.put(0x8E)) return false;
        if (!out.put(b)) return false;
      }
      return true;
    case kDoubleText:
      for (uint32_t i = 0; i < length; i += 2) {
        const uint8_t p = source[i];
        if (i + 1 >= length) return p == 0 && out.put(p);
        const uint8_t q = source[i + 1];
        if (p == 0) {
          if (!out.put_pair(0, 0)) return false;
          continue;
        }
        if (p <= 0xA0 || p == 0xFF || (q >= 0x7F && q <= 0xA0) || q <= 0x20 || q == 0xFF) return false;
        const bool supplementary = q <= 0x7E;
        if (supplementary && !out.put(0x8F)) return false;
        if (!out.put_pair(p, supplementary ? static_cast<uint8_t>(q | 0x80) : q)) return false;
      }
      return true;
    case kMixedText: return out.put(source, length);
    default: return false;
  }
}

bool single_shift_to_compact(const uint8_t* source, uint32_t length, uint8_t mode, TextWriter& out) {
  switch (mode & 0x0F) {
    case kSingleText:
      for (uint32_t i = 0; i < length; ++i) {
        const uint8_t b = source[i];
        if (b >= 0xA1 && b <= 0xDF) return false;
        if (b == 0x8E) {
          if (++i >= length) return false;
          if (!out.put(source[i])) return false;
        } else if (!out.put(b)) {
          return false;
        }
      }
      return true;
    case kDoubleText:
      for (uint32_t i = 0; i < length; i += 2) {
        const bool marked = source[i] == 0x8F;
        if (marked) ++i;
        if (i + 1 >= length) return i < length && source[i] == 0 && out.put(0);
        const uint8_t p = source[i], q = source[i + 1];
        if (p == 0) {
          if (!out.put_pair(0, 0)) return false;
          continue;
        }
        if (p <= 0xA0 || p == 0xFF || q <= 0xA0 || q == 0xFF) return false;
        if (!out.put_pair(p, marked ? static_cast<uint8_t>(q & 0x7F) : q)) return false;
      }
      return true;
    case kMixedText: return out.put(source, length);
    default: return false;
  }
}

}  // namespace formdefs

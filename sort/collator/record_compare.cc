// The comparison routines of the key kinds. Each works on the two key
// fields in place and stops at the first difference. A decision passes
// through the key's order table: four pairs (value when the first is
// smaller, value when it is larger) for plain comparison or both keys
// positive (0), first positive and second negative (1), first negative and
// second positive (2), both negative, magnitudes compared (3). Pairs 1 and 2
// hold one value twice: the signs alone decide.
#include "sort/collator/record_compare.h"

#include <array>
#include <cstring>

#include "sort/collator/key_kinds.h"

namespace recordcollator {
namespace {

enum Pair { kPlain = 0, kPositiveNegative = 1, kNegativePositive = 2, kBothNegative = 3 };

constexpr int kOrderTables[2][4][2] = {
    {{16, 0}, {0, 0}, {16, 16}, {0, 16}},  // ascending
    {{0, 16}, {16, 16}, {0, 0}, {16, 0}},  // descending
};

int decide(const KeyDescriptor& key, int pair, bool first_smaller) {
  return kOrderTables[key.descending ? 1 : 0][pair][first_smaller ? 0 : 1];
}

// Whether the pair decides by the signs alone.
bool pair_decides(const KeyDescriptor& key, int pair) {
  const int* values = kOrderTables[key.descending ? 1 : 0][pair];
  return values[0] == values[1];
}

// First differing unsigned byte over [from, to), through `pair`.
int compare_bytes(const KeyDescriptor& key, int pair, const uint8_t* a, const uint8_t* b, uint32_t from,
                  uint32_t to) {
  if (to <= from) return kEqual;
  int c = std::memcmp(a + from, b + from, to - from);
  return c == 0 ? kEqual : decide(key, pair, c < 0);
}

// Bytes from the last down to the first, as for least significant byte first.
int compare_bytes_backwards(const KeyDescriptor& key, int pair, const uint8_t* a, const uint8_t* b,
                            uint32_t length) {
  for (uint32_t i = length; i-- > 0;) {
    if (a[i] != b[i]) return decide(key, pair, a[i] < b[i]);
  }
  return kEqual;
}

enum SignClass { kInvalid, kPositive, kNegative };

int pair_of(SignClass a, SignClass b) {
  if (a == kInvalid || b == kInvalid) {
    SignClass other = a == kInvalid ? b : a;
    return other == kNegative ? kBothNegative : kPlain;
  }
  if (a == kPositive) return b == kPositive ? kPlain : kPositiveNegative;
  return b == kPositive ? kNegativePositive : kBothNegative;
}

SignClass sign_of_nibble(uint8_t nibble) {
  switch (nibble) {
    case 0xA: case 0xC: case 0xE: case 0xF: return kPositive;
    case 0xB: case 0xD: return kNegative;
    default: return kInvalid;
  }
}

// Keys of different signs: the negative one decides, through pair 1 or 2.
int signs_decide(const KeyDescriptor& key, bool a_negative) {
  return decide(key, a_negative ? kNegativePositive : kPositiveNegative, true);
}

// Digit values of the zoned modes (0 = no digit, else digit + 1) and the
// sign classes of an overpunched byte.
struct ZonedMode {
  std::array<uint8_t, 256> digit{};
  std::array<uint8_t, 256> sign{};  // SignClass
};

ZonedMode make_zoned_mode(uint8_t mode) {
  ZonedMode z;
  auto range = [&](int first, int last, int first_value, SignClass sign) {
    for (int c = first; c <= last; ++c) {
      z.digit[c] = static_cast<uint8_t>(first_value + (c - first));
      z.sign[c] = sign;
    }
  };
  switch (mode) {
    case 2:
      range(0x30, 0x39, 1, kPositive);
      range(0x40, 0x49, 1, kPositive);
      range(0x50, 0x59, 1, kNegative);
      break;
    case 4:
      range(0x30, 0x39, 1, kPositive);
      range(0x70, 0x79, 1, kNegative);
      break;
    case 5:
      range(0x30, 0x39, 1, kPositive);
      range(0x41, 0x49, 2, kPositive);
      range(0x4A, 0x52, 2, kNegative);
      range(0x7B, 0x7B, 1, kPositive);
      range(0x7D, 0x7D, 1, kNegative);
      break;
    default:
      break;
  }
  return z;
}

const ZonedMode& zoned_mode(uint8_t mode) {
  static const ZonedMode modes[] = {make_zoned_mode(0), make_zoned_mode(2), make_zoned_mode(4),
                                    make_zoned_mode(5)};
  switch (mode) {
    case 2: return modes[1];
    case 4: return modes[2];
    case 5: return modes[3];
    default: return modes[0];
  }
}

int compare_packed(const KeyDescriptor& key, const uint8_t* a, const uint8_t* b) {
  uint32_t last = key.length - 1;
  int pair = pair_of(sign_of_nibble(a[last] & 0x0F), sign_of_nibble(b[last] & 0x0F));
  if (pair_decides(key, pair)) return decide(key, pair, true);
  int result = compare_bytes(key, pair, a, b, 0, last);
  if (result != kEqual) return result;
  uint8_t da = a[last] >> 4, db = b[last] >> 4;
  return da == db ? kEqual : decide(key, pair, da < db);
}

// Zoned decimal in character mode 0: the sign in the high nibble of the last
// byte, whatever the kind.
int compare_zoned_nibbles(const KeyDescriptor& key, const uint8_t* a, const uint8_t* b) {
  uint32_t last = key.length - 1;
  int pair = pair_of(sign_of_nibble(a[last] >> 4), sign_of_nibble(b[last] >> 4));
  if (pair_decides(key, pair)) return decide(key, pair, true);
  int result = compare_bytes(key, pair, a, b, 0, last);
  if (result != kEqual) return result;
  uint8_t da = a[last] & 0x0F, db = b[last] & 0x0F;
  return da == db ? kEqual : decide(key, pair, da < db);
}

SignClass separate_sign(uint8_t byte) {
  return byte == '+' ? kPositive : byte == '-' ? kNegative : kInvalid;
}

bool is_ascii_digit(uint8_t byte) { return byte >= '0' && byte <= '9'; }

// Zoned decimal in character modes 2, 4 and 5.
int compare_zoned_characters(const KeyDescriptor& key, const uint8_t* a, const uint8_t* b) {
  const ZonedMode& z = zoned_mode(key.mode);
  uint32_t n = key.length;
  uint32_t first = 0, last = n - 1;  // digits compared: [first, last]
  SignClass sa, sb;
  switch (key.kind) {
    case kKindZonedLeadingSeparate:
      sa = separate_sign(a[0]);
      sb = separate_sign(b[0]);
      first = 1;
      break;
    case kKindZonedTrailingSeparate:
      sa = separate_sign(a[n - 1]);
      sb = separate_sign(b[n - 1]);
      last = n - 2;
      break;
    case kKindZonedLeading:
      sa = static_cast<SignClass>(z.sign[a[0]]);
      sb = static_cast<SignClass>(z.sign[b[0]]);
      break;
    default:  // kKindZonedTrailing
      sa = static_cast<SignClass>(z.sign[a[n - 1]]);
      sb = static_cast<SignClass>(z.sign[b[n - 1]]);
      break;
  }
  int pair = pair_of(sa, sb);
  if (pair_decides(key, pair)) return decide(key, pair, true);
  if (key.kind == kKindZonedLeading) {
    uint8_t da = a[0] < 0x80 ? z.digit[a[0]] : 0, db = b[0] < 0x80 ? z.digit[b[0]] : 0;
    if (da != 0 && db != 0 && da != db) return decide(key, pair, da < db);
    if (n == 1) return kEqual;
    first = 1;
  }
  int result = compare_bytes(key, pair, a, b, first, last);
  if (result != kEqual) return result;
  uint8_t la = a[last], lb = b[last];
  if (key.kind == kKindZonedTrailing) {
    if (la >= 0x80 || lb >= 0x80) return kEqual;
    uint8_t da = z.digit[la], db = z.digit[lb];
    return da == 0 || db == 0 || da == db ? kEqual : decide(key, pair, da < db);
  }
  if (!is_ascii_digit(la) || !is_ascii_digit(lb) || la == lb) return kEqual;
  return decide(key, pair, la < lb);
}

int compare_utf16_little(const KeyDescriptor& key, const uint8_t* a, const uint8_t* b) {
  uint32_t n = key.length, i = 0;
  for (; i + 1 < n; i += 2) {
    uint16_t ua = static_cast<uint16_t>(a[i] | a[i + 1] << 8), ub = static_cast<uint16_t>(b[i] | b[i + 1] << 8);
    if (ua != ub) return decide(key, kPlain, ua < ub);
  }
  // An odd length leaves half a unit: its one byte inside the key decides.
  if (i < n && a[i] != b[i]) return decide(key, kPlain, a[i] < b[i]);
  return kEqual;
}

int compare_collated(const KeyDescriptor& key, const uint8_t* a, const uint8_t* b) {
  const uint8_t* weights = key.collating_table;
  for (uint32_t i = 0; i < key.length; ++i) {
    if (a[i] == b[i]) continue;
    uint8_t wa = weights[a[i]], wb = weights[b[i]];
    if (wa != wb) return decide(key, kPlain, wa < wb);
  }
  return kEqual;
}

int compare_float(const KeyDescriptor& key, const uint8_t* a, const uint8_t* b) {
  uint32_t last = key.length - 1;
  bool na = (a[last] & 0x80) != 0, nb = (b[last] & 0x80) != 0;
  if (na != nb) return signs_decide(key, na);
  return compare_bytes_backwards(key, na ? kBothNegative : kPlain, a, b, key.length);
}

}  // namespace

int compare_key(const KeyDescriptor& key, const uint8_t* a, const uint8_t* b) {
  switch (key.kind) {
    case kKindBytes:
    case kKindUnsignedBytes:
    case kKindUtf16Big:  // most significant byte first: units order as bytes do
      return compare_bytes(key, kPlain, a, b, 0, key.length);
    case kKindMasked: {
      uint8_t ma = a[0] & key.mask, mb = b[0] & key.mask;
      return ma == mb ? kEqual : decide(key, kPlain, ma < mb);
    }
    case kKindCollated: return compare_collated(key, a, b);
    case kKindUtf16Little: return compare_utf16_little(key, a, b);
    case kKindSignedBigEndian: {
      bool na = (a[0] & 0x80) != 0, nb = (b[0] & 0x80) != 0;
      if (na != nb) return signs_decide(key, na);
      return compare_bytes(key, kPlain, a, b, 0, key.length);
    }
    case kKindSignedLittleEndian: {
      uint32_t last = key.length - 1;
      bool na = (a[last] & 0x80) != 0, nb = (b[last] & 0x80) != 0;
      if (na != nb) return signs_decide(key, na);
      return compare_bytes_backwards(key, kPlain, a, b, key.length);
    }
    case kKindUnsignedLittleEndian: return compare_bytes_backwards(key, kPlain, a, b, key.length);
    case kKindFloat: return compare_float(key, a, b);
    case kKindPacked: return compare_packed(key, a, b);
    case kKindZonedTrailing:
    case kKindZonedLeadingSeparate:
    case kKindZonedLeading:
    case kKindZonedTrailingSeparate:
      return key.mode == 0 ? compare_zoned_nibbles(key, a, b) : compare_zoned_characters(key, a, b);
    default:
      return kEqual;
  }
}

}  // namespace recordcollator

// Compression of stored records: runs of spaces, zero digits, NULs and
// repeated bytes become one control byte; everything else is copied as
// literals of up to 127 bytes.
//
// The encoder is greedy from the left: a byte starts a run when the run from
// it reaches its kind's minimum, and a run takes as many bytes as its kind
// allows. Whether a byte starts a run depends on its next one or two bytes
// only, so the stretches of literals between runs are found eight bytes at a
// time and copied whole.
#include <algorithm>
#include <bit>
#include <cstring>

#include "files/manager/indexed/format/indexed_format.h"

namespace filekeeper::vxkf {
namespace {

// The word scans below read bytes in memory order from the low end.
static_assert(std::endian::native == std::endian::little);

constexpr uint32_t kMaxLiteral = 127;

struct RunKind {
  uint8_t base;      // control byte of the shortest run
  uint32_t minimum;
  uint32_t maximum;
  bool carries_byte; // the repeated byte follows the control byte
};

constexpr RunKind kSpaces = {0x80, 2, 65, false};
constexpr RunKind kZeros = {0xC0, 2, 21, false};
constexpr RunKind kNuls = {0xD4, 2, 21, false};
constexpr RunKind kRepeat = {0xE8, 3, 26, true};

// The file's space and zero characters come first: a file whose space is
// NUL stores NULs as spaces.
const RunKind& kind_of(uint8_t byte, uint8_t space, uint8_t zero) {
  if (byte == space) return kSpaces;
  if (byte == zero) return kZeros;
  if (byte == 0) return kNuls;
  return kRepeat;
}

uint64_t load_word(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The top bit of each byte of `word` that is zero, and nothing else (no
// carry crosses from one byte into the next).
uint64_t zero_bytes(uint64_t word) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  return ~(((word & kLow7) + kLow7) | word | kLow7);
}

size_t byte_index(uint64_t top_bits) { return static_cast<size_t>(std::countr_zero(top_bits)) / 8; }

// Whether a run that compresses starts at `at` (at + 1 < size).
bool starts_run(const uint8_t* p, size_t at, size_t size, uint8_t space, uint8_t zero) {
  uint8_t byte = p[at];
  if (p[at + 1] != byte) return false;
  if (byte == space || byte == zero || byte == 0) return true;
  return at + 2 < size && p[at + 2] == byte;
}

// The first position from `at` on where a run starts, or `size`.
size_t next_run(const uint8_t* p, size_t at, size_t size, uint8_t space, uint8_t zero) {
  for (; at + 9 <= size; at += 8) {
    // A byte equal to its right neighbour is a zero byte here.
    for (uint64_t equal = zero_bytes(load_word(p + at) ^ load_word(p + at + 1)); equal != 0; equal &= equal - 1) {
      size_t candidate = at + byte_index(equal);
      if (starts_run(p, candidate, size, space, zero)) return candidate;
    }
  }
  for (; at + 1 < size; ++at) {
    if (starts_run(p, at, size, space, zero)) return at;
  }
  return size;
}

// The number of bytes from `at` on equal to p[at].
size_t equal_run(const uint8_t* p, size_t at, size_t size) {
  uint8_t byte = p[at];
  uint64_t pattern = byte * 0x0101010101010101ull;
  size_t end = at + 1;
  for (; end + 8 <= size; end += 8) {
    if (uint64_t differ = load_word(p + end) ^ pattern) return end + byte_index(differ) - at;
  }
  if (end < size && size >= at + 8) {
    // The record's last word: its bytes before `end` are known equal.
    uint64_t differ = load_word(p + size - 8) ^ pattern;
    return (differ != 0 ? size - 8 + byte_index(differ) : size) - at;
  }
  while (end < size && p[end] == byte) ++end;
  return end - at;
}

// Puts 1 to 127 bytes copied from `from`, or with `kOneByte` copies of the
// one byte that fills the 16 at `from`. Pieces of 16, 8 or 4 bytes, the last
// one overlapping the one before: for such short lengths the library's copy
// costs a call, and the string instructions the compiler picks for a
// bounded length start slowly.
template <bool kOneByte>
void put_bytes(uint8_t* to, const uint8_t* from, size_t count) {
  auto source = [from](size_t at) { return kOneByte ? from : from + at; };
  if (count >= 16) {
    for (size_t at = 0; at + 16 < count; at += 16) std::memcpy(to + at, source(at), 16);
    std::memcpy(to + count - 16, source(count - 16), 16);
  } else if (count >= 8) {
    std::memcpy(to, source(0), 8);
    std::memcpy(to + count - 8, source(count - 8), 8);
  } else if (count >= 4) {
    std::memcpy(to, source(0), 4);
    std::memcpy(to + count - 4, source(count - 4), 4);
  } else {
    to[0] = *source(0);
    to[count / 2] = *source(count / 2);
    to[count - 1] = *source(count - 1);
  }
}

void copy_bytes(uint8_t* to, const uint8_t* from, size_t count) { put_bytes<false>(to, from, count); }

void fill_bytes(uint8_t* to, uint8_t byte, size_t count) {
  uint8_t pattern[16];
  std::memset(pattern, byte, sizeof pattern);
  put_bytes<true>(to, pattern, count);
}

uint8_t* put_literals(uint8_t* out, const uint8_t* from, size_t count) {
  while (count > 0) {
    size_t piece = std::min<size_t>(count, kMaxLiteral);
    *out++ = static_cast<uint8_t>(piece);
    copy_bytes(out, from, piece);
    out += piece;
    from += piece;
    count -= piece;
  }
  return out;
}

uint8_t* put_run(uint8_t* out, const RunKind& kind, size_t length, uint8_t byte) {
  *out++ = static_cast<uint8_t>(kind.base + length - kind.minimum);
  if (kind.carries_byte) *out++ = byte;
  return out;
}

// Writes the stored form to `out`, which holds compressed_bound bytes, and
// answers its length.
size_t compress_into(std::span<const uint8_t> record, uint8_t space, uint8_t zero, uint8_t* out) {
  const uint8_t* p = record.data();
  size_t size = record.size();
  uint8_t* start = out;
  size_t literals = 0;  // the first byte not yet written
  for (size_t at = next_run(p, 0, size, space, zero); at < size; at = next_run(p, at, size, space, zero)) {
    out = put_literals(out, p + literals, at - literals);
    const RunKind& kind = kind_of(p[at], space, zero);
    size_t run = equal_run(p, at, size);
    size_t left = run;
    for (; left >= kind.maximum; left -= kind.maximum) out = put_run(out, kind, kind.maximum, p[at]);
    if (left >= kind.minimum) out = put_run(out, kind, left, p[at]), left = 0;
    // Fewer than the minimum left over: they open the next literal.
    at += run;
    literals = at - left;
  }
  out = put_literals(out, p + literals, size - literals);
  return static_cast<size_t>(out - start);
}

}  // namespace

void compress_record(std::span<const uint8_t> record, uint8_t space, uint8_t zero, std::vector<uint8_t>& stored) {
  stored.resize(compressed_bound(static_cast<uint32_t>(record.size())));
  stored.resize(compress_into(record, space, zero, stored.data()));
}

std::vector<uint8_t> compress_record(std::span<const uint8_t> record, uint8_t space, uint8_t zero) {
  std::vector<uint8_t> stored;
  compress_record(record, space, zero, stored);
  return stored;
}

FmResultCode expand_record(std::span<const uint8_t> stored, uint8_t space, uint8_t zero,
                           std::span<uint8_t> area, uint32_t& length) {
  const uint8_t* in = stored.data();
  const uint8_t* end = in + stored.size();
  uint8_t* out = area.data();
  size_t room = area.size();
  size_t used = 0;
  FmResultCode result = kFmOk;
  while (in < end) {
    uint8_t control = *in++;
    const uint8_t* literal = nullptr;  // a literal's bytes; null: a run of `byte`
    uint8_t byte = 0;
    size_t count;
    if (control <= 0x7F) {
      if (control == 0 || control > end - in) {
        result = kBadStoredRecord;
        break;
      }
      literal = in;
      count = control;
      in += control;
      if (count <= room - used) {
        copy_bytes(out + used, literal, count);
        used += count;
        continue;
      }
    } else {
      if (control <= 0xBF) {
        byte = space, count = control - 0x7Eu;
      } else if (control <= 0xD3) {
        byte = zero, count = control - 0xBEu;
      } else if (control <= 0xE7) {
        byte = 0, count = control - 0xD2u;
      } else {
        if (in == end) {
          result = kBadStoredRecord;
          break;
        }
        byte = *in++, count = control - 0xE5u;
      }
      if (count <= room - used) {
        fill_bytes(out + used, byte, count);
        used += count;
        continue;
      }
    }
    // Only part of it fits: as much as fits, then the warning.
    if (room > used) {
      if (literal != nullptr) std::memcpy(out + used, literal, room - used);
      else std::memset(out + used, byte, room - used);
    }
    used = room;
    result = kRecordCut;
    break;
  }
  length = static_cast<uint32_t>(used);
  return result;
}

}  // namespace filekeeper::vxkf

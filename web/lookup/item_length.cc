/*
 * Finds how many bytes of a fixed-size field count as its content. WBSUB_ITEM_LENGTH takes a
 * positive given length as it is, up to the field's size, and otherwise measures from the end: by
 * 16-bit units for kind "7", by bytes for the other kinds. The byte path works in ever smaller
 * steps, 64 bytes, then 8, then one character, and each step starts from the length the one before
 * it left. Nothing is written to the field.
 */
#include "web/lookup/item_length.h"

#include <immintrin.h>

#include <cstring>

#include "web/frame/internal_access.h"
#include "web/services/messages.h"

namespace websub {
namespace {

bool is_fill(uint8_t byte) { return byte == ' ' || byte == 0; }

// The length of `data` without its trailing blanks and zero bytes, taken
// 64 bytes at a time (a long field is mostly fill); a byte that is X'20'
// or X'00' ORs with X'20' to X'20'. Stops at a 64-byte piece holding
// another byte, leaving its fill to the caller.
__attribute__((target("avx2"))) int32_t without_fill_pieces_avx2(const uint8_t* data, int32_t length) {
  const __m256i blanks = _mm256_set1_epi8(0x20);
  while (length >= 64) {
    const uint8_t* at = data + length - 64;
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    __m256i fill = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(low, blanks), blanks),
                                    _mm256_cmpeq_epi8(_mm256_or_si256(high, blanks), blanks));
    // -1 means that all 32 byte positions matched in both halves of the piece.
    if (_mm256_movemask_epi8(fill) != -1) break;
    length -= 64;
  }
  return length;
}

// The same result as the AVX2 form, from four 16-byte loads, so the two have to be changed
// together.
int32_t without_fill_pieces_sse2(const uint8_t* data, int32_t length) {
  const __m128i blanks = _mm_set1_epi8(0x20);
  auto fill_only = [&blanks](const uint8_t* at) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return _mm_cmpeq_epi8(_mm_or_si128(bytes, blanks), blanks);
  };
  while (length >= 64) {
    const uint8_t* at = data + length - 64;
    __m128i fill = _mm_and_si128(_mm_and_si128(fill_only(at), fill_only(at + 16)),
                                 _mm_and_si128(fill_only(at + 32), fill_only(at + 48)));
    if (_mm_movemask_epi8(fill) != 0xFFFF) break;
    length -= 64;
  }
  return length;
}

int32_t without_fill_pieces(const uint8_t* data, int32_t length) {
  // The processor is asked once, at the first call, and the answer is kept.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 ? without_fill_pieces_avx2(data, length) : without_fill_pieces_sse2(data, length);
}

// A field "AB" with 100 blanks has size 102: one 64-byte piece leaves 38, four words leave 6, and
// the last loop drops 4 single bytes to reach 2.
int32_t trimmed_bytes(const uint8_t* data, int32_t size, char kind) {
  if (size == 1) return is_fill(data[0]) ? 0 : 1;
  int32_t length = without_fill_pieces(data, size);
  constexpr uint64_t kBlanks = 0x2020202020202020ull;
  while (length >= 8) {
    uint64_t word;
    // Copied with memcpy because the position need not be aligned for a 64-bit read.
    std::memcpy(&word, data + length - 8, sizeof word);
    if ((word | kBlanks) != kBlanks) break;
    length -= 8;
  }
  while (length > 0) {
    uint8_t last = data[length - 1];
    if (is_fill(last)) {
      // Double-byte blanks are recognised only here, since the wider steps stop at them. An X'40'
      // without X'81' before it is an ordinary "@" and stays.
      --length;
    } else if (length >= 2 && ((kind == '2' && last == 0xA1 && data[length - 2] == 0xA1) ||
                               (kind == '3' && last == 0x40 && data[length - 2] == 0x81))) {
      length -= 2;
    } else {
      break;
    }
  }
  return length;
}

// The result is in bytes and always even. Units are put together low byte first: 41 00 00 30 00 30
// with space X'3000' shrinks from 3 units to 1 and gives 2.
int32_t trimmed_units(WBSUB_WORK_AREA* work, const uint8_t* data, int32_t size) {
  const WBSUB_INTERNAL_AREA* area = usable_area(work);
  const uint16_t space = area ? area->national_space : 0x3000;
  int32_t units = size / 2;
  while (units > 1 && uint16_t(data[units * 2 - 2] | data[units * 2 - 1] << 8) == space) --units;
  // The loop leaves the first unit alone; here a space or a zero in it makes the item empty.
  if (units == 1) {
    uint16_t first = uint16_t(data[0] | data[1] << 8);
    if (first == space || first == 0) units = 0;
  }
  return units * 2;
}

}  // namespace

int32_t WBSUB_ITEM_LENGTH(WBSUB_WORK_AREA* work, const char* data, int32_t size, int32_t given, char kind,
                          int32_t negative_code, int32_t too_long_code) {
  // A given length is not trimmed, so trailing blanks inside it count.
  if (given > 0) {
    if (given <= size) return given;
    report_code(work, too_long_code);
    return size;
  }
  if (given < 0) report_code(work, negative_code);
  const auto* bytes = reinterpret_cast<const uint8_t*>(data);
  return kind == '7' ? trimmed_units(work, bytes, size) : trimmed_bytes(bytes, size, kind);
}

}  // namespace websub

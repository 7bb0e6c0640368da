// UTF-8 decoded into UCS-2 in bulk: runs of well-formed one-, two- and
// three-byte sequences, without a branch on each character's length, and on
// x86-64 a 64-byte window at a time. A run stops before anything it does not
// take for certain (a bad, cut-off or four-byte sequence, the end of the
// input or of the output), which the converter's general step then decides
// character by character; what a run writes is what that step would write.
#pragma once

#include <cstdint>

#include "forms/aux/codeconv/entry_frame.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace codeconv::utf8 {

// What a UTF-8 lead byte says about its sequence, for decoding without a
// branch on the length: the value is the lead's bits (under `mask`) << 12 |
// the next two bytes' low six bits each, shifted right by `shift`; the bytes
// under `tails` must be continuation bytes and the value at least
// `smallest`. A byte that cannot lead has a `smallest` no value reaches.
struct LeadForm {
  uint8_t length;
  uint8_t mask;
  uint8_t shift;
  uint16_t tails;  // bits 0-7: the second byte, 8-15: the third
  uint32_t smallest;
};

constexpr LeadForm lead_form(unsigned lead) {
  if (lead < 0x80) return {1, 0x7F, 12, 0x0000, 0};
  if ((lead & 0xE0) == 0xC0) return {2, 0x1F, 6, 0x00FF, 0x80};
  if ((lead & 0xF0) == 0xE0) return {3, 0x0F, 0, 0xFFFF, 0x800};
  return {1, 0, 0, 0, 0x10000};
}

struct LeadForms {
  LeadForm form[256];
  constexpr LeadForms() : form() {
    for (unsigned b = 0; b < 256; ++b) form[b] = lead_form(b);
  }
};
inline constexpr LeadForms kLeadForms;

// The value of the sequence at `s` that `f` describes, read from its lead
// and the next two bytes whatever its length.
inline unsigned value_at(const uint8_t* s, const LeadForm& f) {
  return ((s[0] & f.mask) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu)) >> f.shift;
}

// Decodes the sequence at `s` (three bytes readable) into `unit` and
// `length` without a branch on its length; false when it is bad, cut off by
// what follows it, or too long for UCS-2.
inline bool decode_at(const uint8_t* s, unsigned& unit, unsigned& length) {
  const LeadForm& f = kLeadForms.form[s[0]];
  unit = value_at(s, f);
  length = f.length;
  const unsigned not_tails = ((s[1] & 0xC0u) ^ 0x80u) | ((s[2] & 0xC0u) ^ 0x80u) << 8;
  return ((not_tails & f.tails) == 0) & (unit >= f.smallest);
}

template <bool Little>
inline void put_unit(uint8_t* o, unsigned unit) {
  o[Little ? 1 : 0] = static_cast<uint8_t>(unit >> 8);
  o[Little ? 0 : 1] = static_cast<uint8_t>(unit);
}

#if defined(__SSE2__)
// Text is checked and decoded 64 bytes at a time. Sequences that start in the
// first kDecoded bytes of a window end inside it.
inline constexpr unsigned kWindow = 64;
inline constexpr unsigned kDecoded = kWindow - 2;

// One bit a byte of a window, by the byte's kind.
struct WindowKinds {
  uint64_t continuation = 0;  // 0x80-0xBF
  uint64_t low_continuation = 0;  // 0x80-0x9F: after 0xE0, an overlong form
  uint64_t lead2 = 0;  // 0xC2-0xDF
  uint64_t lead3 = 0;  // 0xE0-0xEF
  uint64_t e0 = 0;
  uint64_t ascii = 0;
};

inline uint64_t bits_of(__m128i bytes) { return static_cast<uint16_t>(_mm_movemask_epi8(bytes)); }

// A byte is in [low, high] (signed) when it is above low - 1 and below high + 1.
inline __m128i in_range(__m128i v, int low, int high) {
  return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(low - 1))),
                       _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(high + 1)), v));
}

inline WindowKinds kinds_of(const uint8_t* s) {
  WindowKinds k;
  for (unsigned i = 0; i < kWindow / 16; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * i));
    const unsigned at = 16 * i;
    // As signed bytes: 0x80 is -128, 0xBF -65, 0xC2 -62, 0xDF -33, 0xE0 -32, 0xEF -17.
    k.continuation |= bits_of(_mm_cmpgt_epi8(_mm_set1_epi8(-64), v)) << at;
    k.low_continuation |= bits_of(_mm_cmpgt_epi8(_mm_set1_epi8(-96), v)) << at;
    k.lead2 |= bits_of(in_range(v, -62, -33)) << at;
    k.lead3 |= bits_of(in_range(v, -32, -17)) << at;
    k.e0 |= bits_of(_mm_cmpeq_epi8(v, _mm_set1_epi8(-32))) << at;
    k.ascii |= (~bits_of(v) & 0xFFFFu) << at;
  }
  return k;
}

// True when every byte is ASCII, a lead of a two- or three-byte form
// (0xC0, 0xC1 and 0xF0-0xFF are not) or a continuation byte that a lead
// before it in the window calls for, every continuation byte called for
// inside the window is there, and no 0xE0 is followed by 0x80-0x9F. Then
// every sequence that starts in the first kDecoded bytes is well formed.
inline bool well_formed(const WindowKinds& k) {
  const uint64_t called_for = (k.lead2 | k.lead3) << 1 | k.lead3 << 2;
  const uint64_t known = k.ascii | k.continuation | k.lead2 | k.lead3;
  return ((~known) | (k.continuation ^ called_for) | ((k.e0 << 1) & k.low_continuation)) == 0;
}

// The UCS-2 unit, as it is written, of the sequence that would start at each
// offset of a well-formed window (meaningless at continuation bytes): the
// one-, two- and three-byte values side by side, chosen by the lead. Sums
// in 16 bits drop the lead's marker bits: 0xE3 << 12 keeps 0x3000.
template <bool Little>
inline void window_units(const uint8_t* s, uint16_t* written) {
  const __m128i zero = _mm_setzero_si128();
  for (unsigned at = 0; at < kWindow; at += 8) {
    auto widened = [&](unsigned offset) {
      return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + at + offset)), zero);
    };
    const __m128i b0 = widened(0), b1 = widened(1), b2 = widened(2);
    const __m128i three = _mm_sub_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_slli_epi16(b0, 12), _mm_slli_epi16(b1, 6)), b2),
        _mm_set1_epi16(0x2080));
    const __m128i two = _mm_sub_epi16(_mm_add_epi16(_mm_slli_epi16(b0, 6), b1), _mm_set1_epi16(0x3080));
    const __m128i is_three = _mm_cmpgt_epi16(b0, _mm_set1_epi16(0xDF));
    const __m128i is_two = _mm_andnot_si128(is_three, _mm_cmpgt_epi16(b0, _mm_set1_epi16(0xBF)));
    const __m128i is_one = _mm_cmpgt_epi16(_mm_set1_epi16(0x80), b0);
    __m128i unit = _mm_or_si128(_mm_or_si128(_mm_and_si128(three, is_three), _mm_and_si128(two, is_two)),
                                _mm_and_si128(b0, is_one));
    if (!Little) unit = _mm_or_si128(_mm_slli_epi16(unit, 8), _mm_srli_epi16(unit, 8));
    _mm_store_si128(reinterpret_cast<__m128i*>(written + at), unit);
  }
}

// Decodes well-formed windows while a whole window of input and room for all
// its characters are there, without a test a character: each sequence is
// found by its bit in the window's mask of starts, not by the length of the
// one before, so that characters do not wait on one another. A window that
// is not well formed holds a sequence where the conversion stops; it is left
// to the character-by-character run.
template <bool Little>
void decode_windows(Cursors& c) {
  const uint8_t* p = c.in;
  uint8_t* o = c.out;
  const uint8_t* const end = p + c.in_left;
  uint8_t* const out_end = o + c.out_left;
  // The values at the window's last offsets read two bytes past it.
  while (end - p >= kWindow + 2 && out_end - o >= 2 * kWindow) {
    const WindowKinds kinds = kinds_of(p);
    if (!well_formed(kinds)) break;
    const uint64_t starts = ~kinds.continuation;
    uint64_t pending = starts & ((uint64_t{1} << kDecoded) - 1);
    alignas(16) uint16_t written[kWindow];
    window_units<Little>(p, written);
    while (pending != 0) {
      const unsigned at = static_cast<unsigned>(__builtin_ctzll(pending));
      pending &= pending - 1;
      const uint8_t* unit = reinterpret_cast<const uint8_t*>(&written[at]);
      o[0] = unit[0];
      o[1] = unit[1];
      o += 2;
    }
    // The first start at or after kDecoded, or the window's end.
    p += kDecoded + static_cast<unsigned>(__builtin_ctzll(starts >> kDecoded | 4));
  }
  c.advance_to(p, o);
}
#endif

// Decodes well-formed sequences for as long as three input bytes (the
// longest sequence) and two output bytes are there, with one predictable test
// a character. A bad, cut-off or too-long sequence, or the end of either
// buffer, is left to the general step.
template <bool Little>
void decode_run(Cursors& c) {
#if defined(__SSE2__)
  decode_windows<Little>(c);
#endif
  const uint8_t* p = c.in;
  uint8_t* o = c.out;
  const uint8_t* const end = p + c.in_left;
  uint8_t* const out_end = o + c.out_left;
  unsigned unit, length;
  while (end - p >= 3 && out_end - o >= 2 && decode_at(p, unit, length)) {
    put_unit<Little>(o, unit);
    o += 2;
    p += length;
  }
  c.advance_to(p, o);
}

}  // namespace codeconv::utf8

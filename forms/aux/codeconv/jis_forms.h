// The three JIS forms: reading a JIS source (escape sequences, SO/SI, the
// two-byte set) and writing a JIS target with the sequences each character
// needs. Reader and writer keep their state in the handle's shiftState.
#pragma once

#include <cstdint>

#include "forms/aux/codeconv/entry_frame.h"
#include "forms/aux/codeconv/source_char.h"
#include "forms/aux/codeconv/substitution.h"

namespace codeconv {

enum class JisForm {
  k7Bit,      // j7: kana set by SO / SI
  k8Bit,      // j8: kana bytes 0xA1-0xDF beside the single-byte set
  k7BitEsc,   // ji: kana set designated by ESC ( I
};

inline constexpr uint8_t kEsc = 0x1B;
inline constexpr uint8_t kShiftOut = 0x0E;
inline constexpr uint8_t kShiftIn = 0x0F;

// Reads a JIS source. `StrictPairs` off: any two bytes in the two-byte set
// are one character (the plain converters to a one-byte set, which replace
// every two-byte character anyway).
template <JisForm F, bool StrictPairs = true>
class JisReader {
 public:
  explicit JisReader(ConversionHandle& handle) : h_(handle) {}

  Outcome read(Cursors& c, SourceChar& ch) {
    const int32_t state = h_.shiftState;
    const bool kana = F != JisForm::k8Bit && state == kStateKana;
    if (state != kStateSingle && !kana) return read_two_byte_set(c, ch);

    const uint16_t* classes = F == JisForm::k8Bit ? h_.classTable
                              : kana              ? h_.kanaClassTable
                                                  : h_.romanClassTable;
    const uint8_t* map = F == JisForm::k8Bit ? h_.byteMap : kana ? h_.kanaByteMap : h_.romanByteMap;
    const uint8_t b = c.in[0];
    const uint16_t byte_class = classes[b];
    SourceChar::Type type = one_byte_type(byte_class);
    if (byte_class == kClassEscape) return read_escape(c, ch);
    if (byte_class == kClassShiftOut || byte_class == kClassShiftIn) {
      if (F == JisForm::k7Bit) {
        c.consume(1);
        set_shift_state(h_, byte_class == kClassShiftOut ? kStateKana : kStateSingle);
        ch.type = SourceChar::kShift;
        return kDone;
      }
      type = SourceChar::kSingle;  // ordinary characters in j8 and ji
    }
    if (type == SourceChar::kShift) return failure(kErrorInvalid, 1);
    set_one_byte(ch, type, b, map[b]);
    ch.kana_state = kana;
    return kDone;
  }

 private:
  Outcome read_two_byte_set(Cursors& c, SourceChar& ch) {
    const uint8_t* p = c.in;
    if (h_.classTable[p[0]] == kClassEscape) return read_escape(c, ch);
    if (c.in_left < 2) return failure(kErrorTruncated, 1);
    // Control bytes, line ends included, are invalid here: the text must
    // return to the single-byte set first.
    if (StrictPairs && !(in_jis_range(p[0]) && in_jis_range(p[1]))) {
      return failure(kErrorInvalid, 2);
    }
    ch.type = SourceChar::kPair;
    ch.length = 2;
    ch.key[0] = ch.jis[0] = p[0];
    ch.key[1] = ch.jis[1] = p[1];
    return kDone;
  }

  Outcome read_escape(Cursors& c, SourceChar& ch) {
    const uint8_t* p = c.in;
    const uint32_t left = c.in_left;
    if (left < 3) return failure(kErrorTruncated, left);
    int32_t next_state = 0;
    uint32_t length = 3;
    if (p[1] == '$') {
      if (p[2] == '@' || p[2] == 'B') next_state = kStateDouble;
    } else if (p[1] == '&') {
      if (left < 6) return failure(kErrorTruncated, left);
      if (p[2] != '@' || p[3] != kEsc || p[4] != '$' || p[5] != 'B') {
        return failure(kErrorInvalid, 6);
      }
      next_state = kStateDouble;
      length = 6;
    } else if (p[1] == '(') {
      switch (p[2]) {
        case 'B':
          if (F != JisForm::k8Bit) next_state = kStateSingle;
          break;
        case 'H':
        case 'J':
          next_state = kStateSingle;
          break;
        case 'I':
          if (F == JisForm::k7BitEsc) next_state = kStateKana;
          break;
      }
    }
    if (next_state == 0) return failure(kErrorInvalid, 3);
    c.consume(length);
    set_shift_state(h_, next_state);
    ch.type = SourceChar::kShift;
    return kDone;
  }

  static bool in_jis_range(uint8_t b) { return b >= 0x21 && b <= 0x7E; }

  ConversionHandle& h_;
};

// Writes a JIS target. Each sequence is written as soon as it fits and
// recorded in the state at once; the character after it is checked for room
// on its own.
template <JisForm F>
class JisWriter {
 public:
  static constexpr bool kHoldsPairs = true;
  static constexpr bool kKanaForSubstituteChar = F != JisForm::k8Bit;
  static constexpr bool kKanaForSubstituteByte = false;
  static constexpr bool kPlainSingles = false;  // single bytes need the single-byte state

  explicit JisWriter(ConversionHandle& handle) : h_(handle) {}

  Outcome single(Cursors& c, uint8_t byte, uint32_t len) {
    if (Outcome o = enter_single(c, len)) return o;
    return put_all(c, &byte, 1, len);
  }

  // A kana byte: the 8-bit form keeps it as a single byte; the 7-bit forms
  // write it in the kana state with the high bit cleared.
  Outcome kana(Cursors& c, uint8_t byte, uint32_t len) {
    if (F == JisForm::k8Bit) return single(c, byte, len);
    if (Outcome o = enter_kana(c, len)) return o;
    uint8_t seven = byte & 0x7F;
    return put_all(c, &seven, 1, len);
  }
  Outcome kana_substitute(Cursors& c, uint8_t byte, uint32_t len) { return kana(c, byte, len); }

  Outcome pair(Cursors& c, uint8_t j1, uint8_t j2, uint32_t len) {
    if (Outcome o = enter_double(c, len)) return o;
    const uint8_t bytes[2] = {j1, j2};
    return put_all(c, bytes, 2, len);
  }

  Outcome double_substitute(Cursors& c, const SubstitutePolicy& p, uint32_t len) {
    if (Outcome o = enter_double(c, len)) return o;
    return put_all(c, p.double_substitute, p.double_length, len);
  }

  Outcome result(Cursors& c, uint8_t kind, const uint8_t* bytes, uint32_t len) {
    switch (kind) {
      case 1:
      case 2:
        return single(c, bytes[0], len);
      case 3:
        if (F == JisForm::k8Bit) return single(c, bytes[0], len);
        if (Outcome o = enter_kana(c, len)) return o;
        return put_all(c, bytes, 1, len);
      case 4:
        if (Outcome o = enter_double(c, len)) return o;
        return put_all(c, bytes, 2, len);
      default:
        return failure(kErrorBadResult, len);
    }
  }

 private:
  Outcome sequence(Cursors& c, const uint8_t* bytes, uint32_t n, int32_t state, uint32_t len) {
    if (Outcome o = put_all(c, bytes, n, len)) return o;
    set_shift_state(h_, state);
    return kDone;
  }

  Outcome enter_single(Cursors& c, uint32_t len) {
    const int32_t state = h_.shiftState;
    if (state == kStateSingle) return kDone;
    if (F == JisForm::k7Bit && state == kStateKana) {
      const uint8_t si = kShiftIn;
      return sequence(c, &si, 1, kStateSingle, len);
    }
    const uint8_t final_byte = F == JisForm::k8Bit ? 'J' : h_.romanFinal;
    const uint8_t designation[3] = {kEsc, '(', final_byte};
    return sequence(c, designation, 3, kStateSingle, len);
  }

  Outcome enter_kana(Cursors& c, uint32_t len) {
    const int32_t state = h_.shiftState;
    if (state == kStateKana) return kDone;
    if (F == JisForm::k7BitEsc) {
      const uint8_t designation[3] = {kEsc, '(', 'I'};
      return sequence(c, designation, 3, kStateKana, len);
    }
    // j7 leaves the two-byte set before it shifts out.
    if (state != kStateSingle) {
      if (Outcome o = enter_single(c, len)) return o;
    }
    const uint8_t so = kShiftOut;
    return sequence(c, &so, 1, kStateKana, len);
  }

  // No SI is written before a designation: the readers accept ESC $ B from
  // the kana state.
  Outcome enter_double(Cursors& c, uint32_t len) {
    if (h_.shiftState == kStateDouble) return kDone;
    static constexpr uint8_t kDesignation1[3] = {kEsc, '$', 'B'};
    static constexpr uint8_t kDesignation2[6] = {kEsc, '&', '@', kEsc, '$', 'B'};
    switch (h_.kanjiDesignation) {
      case 1:
        return sequence(c, kDesignation1, 3, kStateDouble, len);
      case 2:
        return sequence(c, kDesignation2, 6, kStateDouble, len);
      default:
        set_shift_state(h_, kStateDouble);
        return kDone;
    }
  }

  ConversionHandle& h_;
};

}  // namespace codeconv

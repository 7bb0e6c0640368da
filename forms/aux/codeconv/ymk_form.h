// The YMK two-byte code set: a single-byte state and a two-byte state,
// switched by shift bytes, with control sequences in the two-byte state.
// Reading it into a one-byte set and writing it from one; the YMK state
// (charWidth 1 or 2) and the mode-4 sub-state (dbcsShiftState) live in the
// handle from one call to the next.
#pragma once

#include <cstdint>

#include "forms/aux/codeconv/entry_frame.h"
#include "forms/aux/codeconv/extension_lookup.h"
#include "forms/aux/codeconv/one_byte_form.h"
#include "forms/aux/codeconv/pair_converter.h"
#include "forms/aux/codeconv/substitution.h"

namespace codeconv {

inline constexpr uint8_t kYmkShiftIn = 0x29;
inline constexpr uint8_t kYmkControl = 0x30;
inline constexpr uint8_t kYmkSubStateOn = 0xC0;
inline constexpr uint8_t kYmkSubStateOff = 0xC1;
inline constexpr uint8_t kYmkLongControl = 0xFE;
inline constexpr int32_t kYmkTableMode = 4;
inline constexpr int32_t kYmkDropControls = 2;
inline constexpr int32_t kYmkRefuseControls = 3;

// Reader classes: 4 enters the two-byte state, 5 leaves it, 6 starts a
// control sequence there (in the single-byte state, a character without
// mapping); 1, 2 and 7 are characters or the first bytes of pairs.
inline constexpr uint16_t kYmkClassEnterDouble = 4;
inline constexpr uint16_t kYmkClassLeaveDouble = 5;
inline constexpr uint16_t kYmkClassControl = 6;

// Single bytes, kana included, are looked up over kinds 1 to 3 through index 1.
inline constexpr ByteLookup kYmkByteLookup{kAllByteKinds, 1, false, false};

// The two-byte code of `byte` in one of the options' YMK tables, or null when
// the table is missing or has no code for it.
inline const uint8_t* ymk_code(const uint8_t (*table)[2], uint8_t byte) {
  if (table == nullptr || table[byte][0] == 0) return nullptr;
  return table[byte];
}

// A valid pair of the two-byte state.
inline bool is_ymk_pair(uint8_t b1, uint8_t b2) {
  if (b1 == 0x40 && b2 == 0x40) return true;
  if (b1 == 0xA1 && b2 == 0xA1) return false;
  return b1 >= 0x41 && b1 <= 0xFE && b2 >= 0xA1 && b2 <= 0xFE;
}

// Writes YMK from a one-byte source (extended form only).
class YmkWriterStep {
 public:
  explicit YmkWriterStep(ConversionHandle& handle)
      : h_(handle),
        policy_(SubstitutePolicy::from_options(handle.options)),
        table_(choose_extension_table(handle)),
        mode_(handle.options != nullptr ? handle.options->dbcsMode : 0),
        pairs_(handle.options != nullptr ? handle.options->dbcsPairTable : nullptr),
        results_(handle.options != nullptr ? handle.options->dbcsResultTable : nullptr) {}

  Outcome operator()(Cursors& c) {
    const uint8_t b = c.in[0];
    const uint16_t byte_class = h_.classTable[b];
    if (byte_class != kClassSingle && byte_class != kClassKana && byte_class != kClassSingleAlt) {
      return failure(kErrorInvalid, 1);  // class 0, or one the loader must not give
    }
    Outcome o = convert(c, b, byte_class);
    if (!o) c.consume(1);
    return o;
  }

 private:
  Outcome convert(Cursors& c, uint8_t b, uint16_t byte_class) {
    if (table_ != nullptr) {
      if (const ExtensionEntry* entry = find_byte(*table_, kYmkByteLookup, b)) {
        return table_result(c, *entry);
      }
    }
    if (mode_ == kYmkTableMode && byte_class != kClassSingleAlt) {
      if (const uint8_t* code = ymk_code(pairs_, b)) return double_in_substate(c, code);
      return table_mode_policy(c);
    }
    const uint8_t mapped = h_.byteMap[b];
    if (mapped != kNoMapping) return single(c, mapped);
    return byte_policy(c);
  }

  Outcome table_result(Cursors& c, const ExtensionEntry& entry) {
    switch (entry.resultKind) {
      case 1:
        return single(c, entry.result[0]);
      case 2:
      case 3:
        if (mode_ != kYmkTableMode) return single(c, entry.result[0]);
        if (const uint8_t* code = ymk_code(results_, entry.result[0])) {
          return double_in_substate(c, code);
        }
        return table_mode_policy(c);
      case 4:
        if (mode_ == kYmkTableMode) {
          if (Outcome o = leave_substate(c)) return o;
        } else if (Outcome o = enter_double(c)) {
          return o;
        }
        return put_all(c, entry.result, 2, 1);
      case 6:
        return failure(kErrorRefused, 1);
      case 7:
        return kDone;
      default:
        return failure(kErrorBadResult, 1);
    }
  }

  // A byte without mapping: policy 2 drops it, 3 refuses it; 1 and 5 write
  // substituteChar, other policies substituteByte, counted. Outside mode 4
  // the substitute is one byte in the single-byte state; mode 4 writes the
  // result table's two-byte code of it, and substituteChar only when it has
  // one (a substitute without a code is written as the single byte).
  Outcome byte_policy(Cursors& c) { return policy(c, false); }
  Outcome table_mode_policy(Cursors& c) { return policy(c, true); }

  Outcome policy(Cursors& c, bool table_mode) {
    if (policy_.policy == 2) {
      c.count_substitution();
      return kDone;
    }
    if (policy_.policy == 3) return failure(kErrorRefused, 1);
    uint8_t s = h_.substituteByte;
    if (policy_.policy == 1 || policy_.policy == 5) {
      if (!table_mode || ymk_code(results_, policy_.substitute_char) != nullptr) {
        s = policy_.substitute_char;
      }
    }
    if (table_mode) {
      if (const uint8_t* code = ymk_code(results_, s)) return counted(c, double_in_substate(c, code));
    }
    return counted(c, single(c, s));
  }

  static Outcome counted(Cursors& c, Outcome o) {
    if (!o) c.count_substitution();
    return o;
  }

  Outcome single(Cursors& c, uint8_t byte) {
    if (h_.charWidth != 1) {
      if (!c.has_room(1)) return failure(kErrorNoRoom, 1);
      c.put(kYmkShiftIn);
      h_.charWidth = 1;
      h_.dbcsShiftState = 0;
    }
    return put_all(c, &byte, 1, 1);
  }

  Outcome enter_double(Cursors& c) {
    if (h_.charWidth != 1) return kDone;
    if (!c.has_room(1)) return failure(kErrorNoRoom, 1);
    c.put(h_.dbcsShiftByte);
    h_.charWidth = 2;
    return kDone;
  }

  Outcome double_in_substate(Cursors& c, const uint8_t* code) {
    if (Outcome o = enter_double(c)) return o;
    if (h_.dbcsShiftState != 1) {
      const uint8_t on[2] = {kYmkControl, kYmkSubStateOn};
      if (Outcome o = put_all(c, on, 2, 1)) return o;
      h_.dbcsShiftState = 1;
    }
    return put_all(c, code, 2, 1);
  }

  // A two-byte result in mode 4: the shift byte when the output is in the
  // single-byte state (the sub-state stays as it is), else the end of the
  // sub-state when it is on.
  Outcome leave_substate(Cursors& c) {
    if (h_.charWidth == 1) return enter_double(c);
    if (h_.dbcsShiftState == 1) {
      const uint8_t off[2] = {kYmkControl, kYmkSubStateOff};
      if (Outcome o = put_all(c, off, 2, 1)) return o;
      h_.dbcsShiftState = 0;
    }
    return kDone;
  }

  ConversionHandle& h_;
  SubstitutePolicy policy_;
  const ExtensionTable* table_;
  int32_t mode_;
  const uint8_t (*pairs_)[2];
  const uint8_t (*results_)[2];
};

// Reads YMK into a one-byte set. The plain form replaces every pair and
// control sequence by substituteByte; the extended form looks characters up,
// follows the substitution policy and the options' control mode.
template <bool Extended>
class YmkReaderStep {
 public:
  explicit YmkReaderStep(ConversionHandle& handle)
      : h_(handle),
        writer_(handle),
        policy_(Extended ? SubstitutePolicy::from_options(handle.options)
                         : SubstitutePolicy::plain()),
        table_(Extended ? choose_extension_table(handle) : nullptr),
        mode_(Extended && handle.options != nullptr ? handle.options->dbcsMode : 0),
        pairs_(Extended && handle.options != nullptr ? handle.options->dbcsPairTable : nullptr) {}

  Outcome operator()(Cursors& c) {
    return h_.charWidth == 2 ? read_two_byte_state(c) : read_single_byte_state(c);
  }

 private:
  Outcome read_single_byte_state(Cursors& c) {
    const uint8_t b = c.in[0];
    switch (h_.classTable[b]) {
      case kClassSingle:
      case kClassKana:
      case kClassSingleAlt:
        return finish(c, 1, single_char(c, b));
      case kYmkClassEnterDouble:
        h_.charWidth = 2;
        return finish(c, 1, kDone);
      case kYmkClassLeaveDouble:
        return finish(c, 1, kDone);
      case kYmkClassControl:  // a character the one-byte set cannot hold
        return finish(c, 1, substitute(c, writer_, policy_, false, 1));
      default:
        return failure(kErrorInvalid, 1);
    }
  }

  Outcome single_char(Cursors& c, uint8_t b) {
    if (Extended && table_ != nullptr) {
      if (const ExtensionEntry* entry = find_byte(*table_, kYmkByteLookup, b)) {
        return write_table_result(c, writer_, *entry, 1);
      }
    }
    const uint8_t mapped = h_.byteMap[b];
    if (mapped == kNoMapping) return substitute(c, writer_, policy_, false, 1);
    return writer_.single(c, mapped, 1);
  }

  Outcome read_two_byte_state(Cursors& c) {
    const uint8_t* p = c.in;
    switch (h_.classTable[p[0]]) {
      case kClassSingle:
      case kClassKana:
      case kClassSingleAlt:
        if (c.in_left < 2) return failure(kErrorTruncated, 1);
        if (!is_ymk_pair(p[0], p[1])) return failure(kErrorInvalid, 2);
        return finish(c, 2, pair(c, p[0], p[1]));
      case kYmkClassEnterDouble:
        return finish(c, 1, kDone);
      case kYmkClassLeaveDouble:
        h_.charWidth = 1;
        if (Extended) h_.dbcsShiftState = 0;
        return finish(c, 1, kDone);
      case kYmkClassControl:
        return control_sequence(c);
      default:
        return failure(kErrorInvalid, 1);
    }
  }

  Outcome pair(Cursors& c, uint8_t b1, uint8_t b2) {
    if (Extended && table_ != nullptr) {
      if (const ExtensionEntry* entry = find_pair(*table_, b1, b2)) {
        return write_table_result(c, writer_, *entry, 2);
      }
    }
    if (Extended && h_.dbcsShiftState == 1 && pairs_ != nullptr) {
      for (unsigned i = 0; i < 256; ++i) {
        if (pairs_[i][0] == b1 && pairs_[i][1] == b2) {
          return writer_.single(c, static_cast<uint8_t>(i), 2);
        }
      }
    }
    return substitute(c, writer_, policy_, true, 2);
  }

  Outcome control_sequence(Cursors& c) {
    const uint8_t* p = c.in;
    const uint32_t left = c.in_left;
    if (left < 2) return failure(kErrorTruncated, left);
    uint32_t length = 2;
    if (p[1] == kYmkLongControl) {
      if (left < 4) return failure(kErrorTruncated, left);
      length = 4u + p[3];
      if (left < length) return failure(kErrorTruncated, left);
    }
    if (!Extended) return finish(c, length, substitute(c, writer_, policy_, false, length));
    if (mode_ == kYmkDropControls) {
      c.count_substitution();
      return finish(c, length, kDone);
    }
    if (mode_ == kYmkRefuseControls) return failure(kErrorRefused, length);
    if (length == 2 && mode_ == kYmkTableMode &&
        (p[1] == kYmkSubStateOn || p[1] == kYmkSubStateOff)) {
      h_.dbcsShiftState = p[1] == kYmkSubStateOn ? 1 : 0;
      return finish(c, 2, kDone);
    }
    return finish(c, length, substitute(c, writer_, policy_, false, length));
  }

  static Outcome finish(Cursors& c, uint32_t length, Outcome o) {
    if (!o) c.consume(length);
    return o;
  }

  ConversionHandle& h_;
  OneByteWriter writer_;
  SubstitutePolicy policy_;
  const ExtensionTable* table_;
  int32_t mode_;
  const uint8_t (*pairs_)[2];
};

}  // namespace codeconv

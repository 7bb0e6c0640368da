// A code set converted into itself through the extension table alone: the
// reader's mode (charWidth: 1 single-byte, else two-byte) and the writer's
// mode (shiftState: 1 single-byte, 2 two-byte) carry over between calls; the
// shift bytes of both sides come from the code-set information.
#pragma once

#include <cstdint>

#include "forms/aux/codeconv/entry_frame.h"
#include "forms/aux/codeconv/euc_form.h"
#include "forms/aux/codeconv/extension_lookup.h"
#include "forms/aux/codeconv/substitution.h"

namespace codeconv {

// variantByte "!" in ASCII: an EUC-like source, with kana behind SS2 and
// three-byte characters behind SS3.
inline constexpr uint8_t kEucLikeVariant = 0x21;

// Which kinds a call tries, fixed from the table's kind flags.
struct TableKinds {
  int single_first = 0;   // kind tried at position 0, 0 for none
  int single_second = 0;  // kind 3 behind SS2
  int pair_first = 0;
  int pair_second = 0;    // kind 5 behind SS3

  static TableKinds of(const ExtensionTable& table, bool euc_like) {
    TableKinds k;
    const uint8_t flags = table.kindFlags;
    const bool singles = (flags & 0x03) != 0, kana = (flags & 0x04) != 0;
    const bool pairs = (flags & 0x08) != 0, triples = (flags & 0x10) != 0;
    if (singles) {
      k.single_first = 1;
      if (euc_like && kana) k.single_second = 3;
    } else if (euc_like && kana) {
      k.single_first = 3;
    }
    if (pairs) {
      k.pair_first = 4;
      if (euc_like && triples) k.pair_second = 5;
    } else if (euc_like && triples) {
      k.pair_first = 5;
    }
    return k;
  }
};

class TableDrivenStep {
 public:
  TableDrivenStep(ConversionHandle& handle, const ExtensionTable& table)
      : h_(handle),
        table_(table),
        policy_(SubstitutePolicy::from_options(handle.options)),
        kinds_(TableKinds::of(table, handle.variantByte == kEucLikeVariant)) {
    if (const CodeSetInfo* info = handle.codeSetInfo) {
      source_shifts_ = info->sourceShifts == 1;
      source_single_ = info->sourceSingleShift;
      source_double_ = info->sourceDoubleShift;
      target_shifts_ = info->targetShifts == 1;
      target_single_ = info->targetSingleShift;
      target_double_ = info->targetDoubleShift;
    }
  }

  Outcome operator()(Cursors& c) {
    bool retried = false;
    for (;;) {
      if (h_.charWidth == 1) {
        if (const ExtensionEntry* entry = single_lookup(c)) return convert(c, *entry);
        const uint8_t b = c.in[0];
        if (source_shifts_) {
          if (b == source_double_) return shift_reader(c, 2);
          if (b == source_single_) return shift_reader(c, 1);
          return single_policy(c);
        }
        if (retried) return single_policy(c);
        retried = true;
        h_.charWidth = 2;
        continue;
      }
      const uint8_t b = c.in[0];
      if (c.in_left >= 2 || source_shifts_) {
        if (c.in_left < 2) {
          if (b == source_single_) return shift_reader(c, 1);
          if (b == source_double_) return shift_reader(c, 2);
          return failure(kErrorTruncated, 1);
        }
        if (const ExtensionEntry* entry = pair_lookup(c)) return convert(c, *entry);
        if (source_shifts_) {
          if (b == source_single_) return shift_reader(c, 1);
          if (b == source_double_) return shift_reader(c, 2);
          return pair_policy(c);
        }
      }
      h_.charWidth = 1;
      if (retried || kinds_.single_first == 0) return single_policy(c);
      retried = true;
    }
  }

 private:
  // A found character and its source length.
  const ExtensionEntry* single_lookup(Cursors& c) {
    if (kinds_.single_first == 0) return nullptr;
    const uint8_t* p = c.in;
    if (const ExtensionEntry* e = byte_at(kinds_.single_first, 0, p[0])) return found(e, 1);
    if (kinds_.single_second != 0 && p[0] == kSingleShift2 && c.in_left >= 2) {
      if (const ExtensionEntry* e = byte_at(kinds_.single_second, 1, p[1])) return found(e, 2);
    }
    return nullptr;
  }

  const ExtensionEntry* byte_at(int kind, int position, uint8_t key) const {
    const ExtensionEntry& e = table_.entries[table_.byteIndex[kind][key]];
    const uint8_t held = position == 0 ? e.key1 : e.key2;
    return held == key ? &e : nullptr;
  }

  const ExtensionEntry* pair_lookup(Cursors& c) {
    if (kinds_.pair_first == 0) return nullptr;
    const uint8_t* p = c.in;
    bool index_failed = false;
    const ExtensionEntry* e =
        find_grouped(table_, kinds_.pair_first, 1, p[0], p[1], index_failed);
    if (e != nullptr) return found(e, 2);
    if (!index_failed || kinds_.pair_second == 0 || p[0] != kSingleShift3 || c.in_left < 3) {
      return nullptr;
    }
    e = find_grouped(table_, kinds_.pair_second, 2, p[1], p[2], index_failed);
    return e != nullptr ? found(e, 3) : nullptr;
  }

  const ExtensionEntry* found(const ExtensionEntry* e, uint32_t length) {
    length_ = length;
    return e;
  }

  Outcome shift_reader(Cursors& c, int32_t mode) {
    h_.charWidth = mode;
    c.consume(1);
    return kDone;
  }

  Outcome convert(Cursors& c, const ExtensionEntry& entry) {
    Outcome o = write_result(c, entry);
    if (!o) c.consume(length_);
    return o;
  }

  Outcome write_result(Cursors& c, const ExtensionEntry& entry) {
    const uint8_t* r = entry.result;
    switch (entry.resultKind) {
      case 1:
      case 2:
        return write(c, 1, r, 1, 1);
      case 3: {
        uint32_t n = 0;
        while (n < 3 && r[n] != 0) ++n;
        return write(c, 1, r, n, n);
      }
      case 4:
        return write(c, 2, r, 2, 2);
      case 5:
        return write(c, 2, r, 3, 3);
      case 6:
        return failure(kErrorRefused, length_);
      case 7:
        return kDone;
      default:
        return failure(kErrorBadResult, length_);
    }
  }

  // Brings the output into `mode`, then writes `n` bytes; `stop` is the stop
  // length of code 7 for the bytes (a shift byte without room stops with 1).
  Outcome write(Cursors& c, int32_t mode, const uint8_t* bytes, uint32_t n, uint32_t stop) {
    if (h_.shiftState != mode) {
      if (target_shifts_) {
        if (!c.has_room(1)) return failure(kErrorNoRoom, 1);
        c.put(mode == 1 ? target_single_ : target_double_);
      }
      h_.shiftState = mode;
    }
    return put_all(c, bytes, n, stop);
  }

  Outcome single_policy(Cursors& c) { return replace(c, 1, false); }
  Outcome pair_policy(Cursors& c) { return replace(c, 2, policy_.policy == 5); }

  // Replaces `length` source bytes by the substitute character, or the
  // two-byte substitute; counted once. Policy 3 is an invalid character here.
  Outcome replace(Cursors& c, uint32_t length, bool double_substitute) {
    Outcome o = kDone;
    switch (policy_.policy) {
      case 2:
        break;
      case 3:
        return failure(kErrorInvalid, length);
      default:
        o = double_substitute
                ? write(c, 2, policy_.double_substitute, policy_.double_length, length)
                : write(c, 1, &policy_.substitute_char, 1, length);
        break;
    }
    if (o) return o;
    c.count_substitution();
    c.consume(length);
    return kDone;
  }

  ConversionHandle& h_;
  const ExtensionTable& table_;
  SubstitutePolicy policy_;
  TableKinds kinds_;
  uint32_t length_ = 1;
  bool source_shifts_ = false, target_shifts_ = false;
  uint8_t source_single_ = 0, source_double_ = 0, target_single_ = 0, target_double_ = 0;
};

}  // namespace codeconv

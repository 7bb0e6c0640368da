// A converter for one pair of code sets: the source's reader hands each
// character to the target's writer; the extended forms first look it up in
// the extension table and follow the options' substitution policy.
#pragma once

#include <cstdint>

#include "forms/aux/codeconv/conversion_handle.h"
#include "forms/aux/codeconv/entry_frame.h"
#include "forms/aux/codeconv/extension_lookup.h"
#include "forms/aux/codeconv/source_char.h"
#include "forms/aux/codeconv/substitution.h"

namespace codeconv {

// Which lookups an extended entry makes. With `by_state`, a 7-bit JIS source
// chooses between `single` and `kana` by the state a character was read in,
// not by the character's class.
struct LookupPlan {
  ByteLookup single;
  ByteLookup kana;
  bool by_state;
  bool pairs;
  bool triples;
};

// What differs between pairs beyond their reader and writer.
struct PairRules {
  LookupPlan lookups;
  // Kana characters are written as ordinary single bytes, with the test for
  // an unmapped byte-map value (Shift-JIS and one-byte targets, and
  // Shift-JIS to 8-bit JIS).
  bool kana_as_single;
  // Kana written behind a marker (EUC's SS2) still get the unmapped test: a
  // byte-map value of 255 after SS2 is no EUC character.
  bool kana_needs_mapping;
};

template <class Reader, class Writer, bool Extended>
class PairConverter {
 public:
  PairConverter(ConversionHandle& handle, const PairRules& rules)
      : reader_(handle),
        writer_(handle),
        rules_(rules),
        policy_(Extended ? SubstitutePolicy::from_options(handle.options)
                         : SubstitutePolicy::plain()),
        table_(Extended ? choose_extension_table(handle) : nullptr) {}

  Outcome operator()(Cursors& c) {
    if constexpr (Writer::kPlainSingles && requires { Reader::is_single_class(uint16_t{}); }) {
      if (!Extended || table_ == nullptr) {
        copy_mapped_singles(c);
        if (c.in_left == 0) return kDone;
      }
    }
    SourceChar ch;
    if (Outcome o = reader_.read(c, ch)) return o;
    if (ch.type == SourceChar::kShift) return kDone;
    if (Outcome o = write(c, ch)) return o;
    c.consume(ch.length);
    return kDone;
  }

 private:
  // A run of mapped single-byte characters, as long as the output has room:
  // the bulk of most text, copied through the byte map in one loop. The
  // character that ends the run takes the general path.
  void copy_mapped_singles(Cursors& c) {
    const uint16_t* classes = c.handle.classTable;
    const uint8_t* map = c.handle.byteMap;
    const uint32_t n = c.in_left < c.out_left ? c.in_left : c.out_left;
    uint32_t i = 0;
    for (; i < n; ++i) {
      const uint8_t b = c.in[i];
      const uint8_t mapped = map[b];
      if (!Reader::is_single_class(classes[b]) || mapped == kNoMapping) break;
      c.out[i] = mapped;
    }
    c.in += i;
    c.in_left -= i;
    c.out += i;
    c.out_left -= i;
  }

  Outcome write(Cursors& c, const SourceChar& ch) {
    if (Extended && table_ != nullptr) {
      if (const ExtensionEntry* entry = lookup(ch)) {
        return write_table_result(c, writer_, *entry, ch.length);
      }
    }
    switch (ch.type) {
      case SourceChar::kKana:
        if (!rules_.kana_as_single &&
            !(rules_.kana_needs_mapping && ch.value == kNoMapping)) {
          return writer_.kana(c, ch.value, ch.length);
        }
        [[fallthrough]];
      case SourceChar::kSingle:
        if (ch.value == kNoMapping) return substitute(c, writer_, policy_, false, ch.length);
        return writer_.single(c, ch.value, ch.length);
      case SourceChar::kPair:
        if (Writer::kHoldsPairs && !ch.unmappable) {
          return writer_.pair(c, ch.jis[0], ch.jis[1], ch.length);
        }
        [[fallthrough]];
      default:
        return substitute(c, writer_, policy_, true, ch.length);
    }
  }

  const ExtensionEntry* lookup(const SourceChar& ch) const {
    const LookupPlan& plan = rules_.lookups;
    switch (ch.type) {
      case SourceChar::kSingle:
      case SourceChar::kKana: {
        bool as_kana = plan.by_state ? ch.kana_state : ch.type == SourceChar::kKana;
        return find_byte(*table_, as_kana ? plan.kana : plan.single, ch.key[0]);
      }
      case SourceChar::kPair:
        return plan.pairs ? find_pair(*table_, ch.key[0], ch.key[1]) : nullptr;
      case SourceChar::kTriple:
        return plan.triples ? find_triple(*table_, ch.key[0], ch.key[1]) : nullptr;
      default:
        return nullptr;
    }
  }

  Reader reader_;
  Writer writer_;
  const PairRules& rules_;
  SubstitutePolicy policy_;
  const ExtensionTable* table_;
};

template <class Reader, class Writer, bool Extended>
int32_t convert_pair(ConversionHandle* handle, const uint8_t** input, uint32_t* input_left,
                     uint8_t** output, uint32_t* output_left, const PairRules& rules) {
  PairConverter<Reader, Writer, Extended> converter(*handle, rules);
  return run_entry(handle, input, input_left, output, output_left, converter);
}

// Lookup masks: kinds 1 and 2 are single bytes, kind 3 kana.
inline constexpr uint8_t kSingleKinds = 0x01 | 0x02;
inline constexpr uint8_t kKanaKind = 0x04;
inline constexpr uint8_t kAllByteKinds = kSingleKinds | kKanaKind;

}  // namespace codeconv

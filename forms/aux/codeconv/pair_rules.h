// The lookups and kana rules of every JIS, EUC, Shift-JIS and one-byte pair.
#pragma once

#include "forms/aux/codeconv/pair_converter.h"

namespace codeconv::rules {

//                                  single lookup                kana lookup               by state  pairs  triples  kana as single  kana needs mapping
inline constexpr PairRules kJis7ToEuc{{{kSingleKinds, 1, false, false}, {kKanaKind, 3, true, false}, false, true, false}, false, false};
inline constexpr PairRules kJis8ToEuc{{{kSingleKinds, 1, false, false}, {kKanaKind, 1, false, false}, false, true, false}, false, false};
inline constexpr PairRules kEucToJis{{{kSingleKinds, 1, false, false}, {kKanaKind, 3, true, true}, false, true, true}, false, false};

// 7-bit JIS sources to Shift-JIS and to a one-byte set look up by the state a
// character was read in.
inline constexpr PairRules kJis7ToSingleBytes{{{kSingleKinds, 2, true, false}, {kKanaKind, 3, true, false}, true, true, false}, true, false};
// 8-bit sources and targets whose kana are plain bytes fold kana into the
// single-byte lookup.
inline constexpr PairRules kKanaAsBytes{{{kAllByteKinds, 1, false, false}, {kAllByteKinds, 1, false, false}, false, true, false}, true, false};
inline constexpr PairRules kShiftJisToJis7{{{kSingleKinds, 1, false, false}, {kKanaKind, 1, false, false}, false, true, false}, false, false};
inline constexpr PairRules kOneByteToJis{{{kSingleKinds, 1, false, false}, {kKanaKind, 1, false, false}, false, false, false}, false, false};
// A one-byte set to EUC: kana behind SS2, with the unmapped test.
inline constexpr PairRules kOneByteToEuc{{{kSingleKinds, 1, false, false}, {kKanaKind, 1, false, false}, false, false, false}, false, true};
// EUC to a one-byte set: kana looked up by the byte after SS2, written as
// plain bytes; two-byte and SS3 characters looked up, else replaced.
inline constexpr PairRules kEucToOneByte{{{kSingleKinds, 1, false, false}, {kKanaKind, 3, true, true}, false, true, true}, true, false};

}  // namespace codeconv::rules

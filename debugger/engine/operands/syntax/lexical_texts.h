// Names, literals and numbers of the operand texts: case folding that
// leaves double-byte characters and quoted parts alone, quoted literals,
// unsigned decimal numbers, the query text check and the packed form of
// EUC three-byte characters. Results are allocated in work pool 0; 100
// answers memory shortage.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

// A copy with single-byte a-z upper-cased, double-byte characters kept.
int svc_upper_name(const counted_text* text, counted_text** copy);
// The same outside quoted parts: an apostrophe or a quote opens a part that
// the same character closes; the other one inside it is ordinary.
int opr_upper_unquoted(const counted_text* text, counted_text** copy);
// The name upper-cased as svc_upper_name does, its flag byte kept.
int nam_upper_copy(const name_record* name, name_record** copy);
// The name's bytes as a counted text.
int svc_name_to_text(const name_record* name, counted_text** copy);

// The literal whose opening quote is text[0]: its content with each doubled
// quote undoubled, and in *used the bytes it takes with both quotes. 0
// done; 1 no closing quote before the end of the text (nothing made); 100.
int opr_quoted_literal(const uint8_t* text, uint32_t length, counted_text** value, uint32_t* used);

// 0 with the value; 1 an empty text or a byte that is no decimal digit; 2 a
// value above 4294967295 (leading zeros do not count).
int svc_parse_uint(const uint8_t* digits, uint32_t length, uint32_t* value);

// A query's operand text: 1 null, 2 empty, 3 only blanks and tabs, 4
// parentheses that do not balance outside quotes, 5 an apostrophe part not
// closed, 6 a quote part not closed, 0 otherwise.
int opr_check_query_text(const char* text);

// A copy in which an EUC three-byte character (lead 0x8F) becomes its
// second byte and its third with bit 7 cleared; other characters stay.
int chr_pack_double(const uint8_t* text, uint32_t length, uint8_t** copy, uint32_t* copy_length);

}  // namespace debugengine

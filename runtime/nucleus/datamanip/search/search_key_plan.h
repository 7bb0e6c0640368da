// The plan of one SEARCH ALL key: how it is compared with its argument,
// chosen once per call from the key's and the argument's forms, and the
// comparisons the plans name.
#pragma once

#include <cstdint>

#include "runtime/nucleus/datamanip/code_sets/code_set.h"
#include "runtime/nucleus/datamanip/datamanip.h"

namespace datamanip {

enum class KeyMethod : uint8_t {
  binary,                     // binary key, binary argument (QTR2SABB)
  zoned_with_packed,          // zoned key, packed argument
  packed_with_packed,
  floating,                   // any numeric key, floating-point argument
  unsigned_display,           // signed zoned key against characters, digits only
  weighted,                   // characters through the collating weights
  plain,                      // characters
  weighted_unsigned_display,
  never_equal,                // no comparison applies: the key matches no occurrence
};

enum class SignForm : uint8_t { none, trailing_embedded, leading_embedded, trailing_separate, leading_separate };

struct KeyPlan {
  const SEARCH_KEY* key;
  KeyMethod method;
  SignForm sign_form;         // zoned keys
  bool ascending;
  int32_t binary_kind;        // KeyMethod::binary
  double argument;            // KeyMethod::floating, at the argument's precision
};

// Where a zoned key keeps its digits and its sign.
struct ZonedShape {
  int32_t first_digit;        // offset of the first digit byte
  int32_t digits;             // digit bytes
  int32_t sign_byte;          // offset of the byte carrying or holding the sign
  bool separate;
};
SignForm sign_form_of(uint8_t attributes);
ZonedShape zoned_shape(SignForm form, int32_t length);

// Comparisons of the probed occurrence's key with the argument: negative
// when the key is lower, 0 when equal, positive when higher.
int32_t compare_numeric_key(const PROGRAM_CONTROL_AREA* control, const CodeSet& set, const KeyPlan& plan,
                            const uint8_t* occurrence);
int32_t compare_character_key(const PROGRAM_CONTROL_AREA* control, const CodeSet& set, const KeyPlan& plan,
                              const uint8_t* occurrence);

// The QTR2SABB kind of a pair of binary lengths (1 to 8 bytes each), or -1.
int32_t binary_kind(int32_t key_length, int32_t argument_length);

}  // namespace datamanip

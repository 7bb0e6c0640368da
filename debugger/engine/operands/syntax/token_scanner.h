// The token scanner of the expression language: operator symbols, reserved
// words, figurative constants, FUNCTION ADDR / LENGTH / LENG, LENGTH OF,
// the EDIT- words, data names (single-byte and national words), numbers
// and literals with their value records. Its state lives in the session so
// that a parse can push tokens back; every scan stops at the end of the
// text.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

// Token kinds.
enum : uint16_t { kTokenOperator = 1, kTokenLiteral = 2, kTokenWord = 4, kTokenIsNotAll = 8, kTokenEnd = 0xFFFF };

// Token codes, by kind. Operators carry the parser's operator codes
// (expr_op, operands/syntax/expression_nodes.h) and these of their own:
enum : uint8_t { kTokLengthOf = 40, kTokAddr = 70, kTokLeng = 71, kTokLength = 74, kTokTo = 209, kTokThan = 210 };
// Words:
enum : uint8_t { kTokName = 1, kTokNational = 2, kTokEditWord = 32 };
// Literals, the figurative constants among them:
enum : uint8_t {
  kTokAlphanumeric = 1,
  kTokFixed = 2,
  kTokFloat = 4,
  kTokNationalLiteral = 17,
  kTokHex = 48,
  kTokBoolean = 208,
  kTokZero = 193,
  kTokZeros = 194,
  kTokZeroes = 195,
  kTokSpace = 196,
  kTokSpaces = 197,
  kTokQuote = 198,
  kTokQuotes = 199,
  kTokLowValue = 200,
  kTokLowValues = 201,
  kTokHighValue = 202,
  kTokHighValues = 203,
  kTokNull = 206,
  kTokNulls = 207,
};
// IS, NOT and ALL:
enum : uint8_t { kTokAll = 192, kTokIs = 204, kTokNot = 205 };

struct scan_token {
  uint16_t kind;
  uint8_t token_class;  // the binding strength the parser uses
  uint8_t code;
  const char* text;
  uint32_t length;
  void* value;          // the literal's value record (pool 0)
};
// The end of the text: the first 32 bits all ones.
inline bool token_is_end(const scan_token& token) {
  return token.kind == kTokenEnd && token.token_class == 0xFF && token.code == 0xFF;
}

// The scanner's state: the caller sets the text, the position to 0, the
// three zero-filled token buffers (newest first), no pushed-back token and
// the subcommand code, and frees the buffers afterwards.
struct scanner_state {
  const counted_text* text;
  uint32_t position;
  scan_token* buffers[3];
  uint16_t pushed;  // 0, 1 or 2
  uint16_t subcommand;
};

// The next token into `token`: 0 (a token or the end), 1 (message queued;
// no value record is left), 100 (memory shortage). The session's scanner
// must be set.
int opr_next_token(scan_token* token);

}  // namespace debugengine

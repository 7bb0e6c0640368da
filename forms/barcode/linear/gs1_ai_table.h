// The application identifier tables of GS1-128 and the matching of an
// element (AI and its data) against them, for the human-readable line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace barsymbols {

// One data part of a row: kind 'n' digits, 'p' digits ended early by FNC1,
// 'a' any byte, 'c' any byte ended early by FNC1; 0 = no part.
struct AiPart {
  char kind;
  uint8_t reserved[3];
  uint32_t count;
};

// One row: the AI's digits, how many leading characters form the AI (shown
// in parentheses) and how many characters must match for the row to count.
struct AiRow {
  uint32_t ai_length;
  uint32_t minimum;
  char prefix[8];
  AiPart parts[3];
};
static_assert(sizeof(AiRow) == 40);

enum class AiTable { kLegacy, kCurrent };

struct AiTableView {
  const AiRow* rows;
  size_t count;
  size_t special;  // leading rows matched by the special rule (legacy table: 2)
};
AiTableView ai_table(AiTable table);

// The row of the element that starts at `start` of `text`, or null; *length
// is the element's length (a terminating FNC1 included). Reads stop at the
// text's end (and at a NUL byte).
const AiRow* FindAiRow(AiTable table, const std::string& text, size_t start, size_t* length);

// Rebuilds the text element by element: each AI in parentheses (or, with
// `blanks`, between spaces, a leading space dropped), FNC1 bytes between
// elements skipped. False, with the text unchanged, when an element matches
// no row.
bool FormatAiText(std::string& text, AiTable table, bool blanks);

}  // namespace barsymbols

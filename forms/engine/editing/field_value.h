// The printed value of a text field: one routine per data kind over the
// field's description, then trimming and the fixed-width alignment. Texts
// are in the session's code; `to_output` converts a text to the output
// code where a value is converted (the identity when both are the same).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "forms/engine/editing/calendar.h"
#include "forms/engine/editing/numeric_edit.h"

namespace formengine {

// Data kinds of a text field (low nibble of the item's kind byte).
enum FieldKind : uint8_t { kFieldNumeric = 1, kFieldCharacter = 2, kFieldNational = 3, kFieldMixed = 4,
                           kFieldJobDate = 5, kFieldJobTime = 6, kFieldNumbering = 7 };

// Results of a value routine besides a length.
inline constexpr int32_t kValueNothing = -3;   // nothing is printed
inline constexpr int32_t kValueFailed = -1;    // logged; the field is skipped

// The longest link target the session keeps, with its terminating zero.
inline constexpr size_t kLinkBuffer = 1024;
inline constexpr size_t kTableTexts = 16;

// Trim modes (low nibble of the item's trim byte).
inline constexpr uint8_t kTrimNone = 0;
inline constexpr uint8_t kTrimRight = 2;
inline constexpr uint8_t kTrimAlign = 5;

using ToOutput = std::function<std::string(std::string_view)>;

struct FieldDescription {
  uint8_t kind = kFieldCharacter;
  bool constant = false;
  std::string_view data;          // the field's bytes of the record
  std::string_view item_text;     // the item's own text: constant, picture or format
  std::string_view initial_value;
  bool initial_mode = false;
  uint8_t trim_mode = kTrimNone;
  bool keep_leading_blanks = false;
  bool untrimmed_output = false;  // the device information asks for it
  bool right_aligned_device = false;
  // Numeric fields.
  NumericEdit numeric;
  bool ebcdic = false;
  uint8_t ucs2_data = 0;          // numeric data of a UCS-2 session: 1 little-endian, 2 big-endian
  bool blank_when_zero = false;
  bool date_picture = false;      // the item text is a date picture
  bool picture_trim = false;
  bool edit_picture_out = false;  // "METAOUT" other than "N" and "EDITPAT" "Y"
  // Character fields.
  bool postal_layout = false;
  std::string_view postal_separator = "-";
  bool month_name_date = false;
  uint8_t date_format = 1;        // 1 to 4
  char date_separator = ' ';
  bool day_without_zero = false;
  // Mixed and link fields.
  bool length_prefix = true;      // the form or the printer information may leave it out
  uint8_t char_layout = 0;        // 4 and 5: link and button layouts
  bool link = false;
  bool unicode_link = false;      // a link field in external-character mode: its data is UCS-2
  // A constant mixed field of the device's text table: up to 16 texts,
  // chosen by the item's index (null: the item's own text).
  const std::string_view* table_texts = nullptr;
  uint8_t table_index = 0;
  ToOutput table_to_output;       // from the device's code
  // On the XLSX stream numbers, dates and times are cells of plain digits.
  bool xlsx_cell = false;
  uint8_t session_kind = 1;
  ToOutput to_output;
};

// The session state a value depends on.
struct ValueState {
  bool fixed_width = false;
  bool all_blank_control = false;
  bool printed_blanks = false;    // the all-blank control printed blanks
  CalendarDate date;              // the date control
  int hour = 0, minute = 0, second = 0;
  uint32_t numbering = 1;         // the next number
  uint32_t numbering_value = 0;
  bool numbering_used = false;    // a numbering field of this write took the number
  std::string link_target;        // with its terminating zero
};

struct PreparedValue {
  int32_t result = 0;             // the length, kValueNothing or kValueFailed
  std::string text;
  bool link = false;
  std::string failure;            // the routine logged with a failure
  bool negative = false;          // a numeric value below zero
  bool cell_text = false;         // an XLSX number cell whose data is no number
};

// The value of a field.
PreparedValue prepare_value(const FieldDescription& field, ValueState& state);

// The number a numbering field prints, and the end of a write.
// The number of this write's numbering fields: the counter's next one at its first.
uint32_t take_numbering(ValueState& state);
// Ends a write: the next write's numbering fields take a new number.
void end_of_write(ValueState& state);

// The cell forms of the XLSX stream: the plain number of zoned data
// ("-", integer digits, ".", fraction digits); false for data that is not a
// number, which is kept as text.
bool cell_number(std::string_view data, uint8_t decimals, bool ebcdic, std::string* out);

// On the PDF device in UCS-2 sessions each 0x5C byte of the edited value
// becomes four bytes by the output's byte order (code 6 or other).
std::string without_backslash_bytes(std::string_view text, int32_t byte_order);

}  // namespace formengine

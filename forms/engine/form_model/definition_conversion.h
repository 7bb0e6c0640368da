// Turning formdefs' definition tables into a medium, and the position
// conversion every medium goes through at the end of its load.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/engine/form_model/access_table.h"
#include "forms/engine/form_model/definition_view.h"
#include "forms/platform/printplatform.h"

namespace formengine::form_model {

// Error kinds of the conversion.
inline constexpr int32_t kKindUnusable = -4;     // a count or reference outside formdefs' tables
inline constexpr int32_t kKindLevel = -5;        // definition level 143 or more
inline constexpr int32_t kKindPrinterKind = -11;
inline constexpr uint8_t kLevelLimit = 143;

// What the session gives the conversion.
struct ConversionSession {
  uint8_t code_kind = 1;         // 16: UCS-2
  bool little_endian = true;     // the UCS-2 byte order of the session
  uint16_t list_flags = 0;       // bit 0: check the printer-kind flag against bit 1
  // The module context whose code conversion turns texts of the session's
  // one-byte code into UCS-2; null leaves them as they are.
  ExZqTbl* context = nullptr;
  // Converts one character of the session's one-byte code to UCS-2; false
  // when it cannot be converted. Null: every character converts as itself.
  bool (*to_ucs2)(uint8_t character, uint16_t* out) = nullptr;
};

inline constexpr uint16_t kUcs2LowLine = 0xFF3F;

// Converts the definition into the access table: 0, or -1 with the error
// pair set and every table built so far released.
int32_t convert_definition(PMACSTBL* table, const DefinitionView& definition, const ConversionSession& session,
                           MediumError* error);
// The header's values into the constants, and the line table.
int32_t convert_header(PMACSTBL* table, const DefinitionView& definition, const ConversionSession& session);
// Positions from lines and columns to 1/7200 inch: 0, or -1 when the work
// memory cannot be had.
int32_t convert_positions(PMACSTBL* table);
// The bottoms of the medium's lines in 1/7200 inch by its line table, as
// the position conversion places them: entry n that of the 1-based line n,
// entry 0 the page's top.
std::vector<int64_t> line_bottoms(const PMACSTBL* table);

// A character of the session's code as the medium keeps it.
uint16_t session_character(const ConversionSession& session, uint8_t character);
// A text of the session's one-byte code in UCS-2 of the session's byte
// order: the bytes produced (at most `capacity`), or -1 when it cannot be
// converted.
int32_t session_text_ucs2(const ConversionSession& session, const uint8_t* text, uint32_t length, uint8_t* target,
                          uint32_t capacity);
// The program-name table from the header's name list (levels 128 and up):
// 0, or -1 when the list lies outside the definition or memory is short
// (`*memory` tells which).
int32_t build_program_names(PMACSTBL* table, const DefinitionView& definition, const ConversionSession& session,
                            bool* memory);

}  // namespace formengine::form_model

// `zqcwr213_flded`: one text field of a write, from its description to the
// commands appended to the session's command stream. The field's item
// bytes are read by the data write into a FieldEditorInput; the editor
// decides what is printed, prepares the value and appends the commands.
#pragma once

#include <cstdint>

#include "forms/engine/editing/field_commands.h"
#include "forms/engine/editing/field_value.h"
#include "forms/engine/session/session_block.h"

namespace formengine {

// Bits of `adv_mode` the editor sets.
inline constexpr uint16_t kAdvPageEndAfterWrite = 0x0001;
inline constexpr uint16_t kAdvFieldWritten = 0x0002;

struct FieldEditorInput {
  FieldDescription field;
  FieldLook look;
  bool link_field = false;          // the link layout of the item
  bool external_characters = false; // "EXTERNALCHAR!!!" is on
  int32_t external_state = 0;       // of DITBL: 0 off, 1 on, -1 failed
  bool page_end_after = false;      // bit 0 of the item's flag word
  bool hidden = false;
  bool print_hidden = false;        // the output description prints hidden fields
  bool record_control = false;
  bool record_control_first = false;  // "RECCNTLPRIOR" is "Y"
  bool no_print = false;
  bool hash_suppress = false;       // a value starting with "#" is not printed
  bool suppressed = false;          // by the suppression test of the common checks
  bool fill_mode = false;           // the item has a fill character
  char fill_char = ' ';
  bool numeric_fill = false;        // the suppression test marks the numeric field for filling
  bool keep_item_fill = false;      // the form or the open option keeps the item's fill character
  uint32_t field_width = 0;         // 1/7200 inch
  uint32_t pitch = 0;
  bool masked = false;
  bool sign_colour = false;         // the colour follows the value's sign
  int32_t negative_colour = 0, positive_colour = 0;
  int32_t session_colour = 0;
};

// 0 (also when nothing is printed) or -1 with the error in ctx: a link
// field while the external-character settings are incomplete ("9O"
// 0x0BB0), or a command stream that cannot take the commands.
int32_t zqcwr213_flded(ZqErrCtx* ctx, Zelct* session, const FieldEditorInput& input, ValueState& state);

}  // namespace formengine

#include "forms/engine/editing/field_editor.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "forms/engine/command_stream/command_stream.h"
#include "forms/engine/print_info_table.h"
#include "forms/engine/pages/page_control.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

constexpr uint8_t kColourCode = 11;

bool consists_of(const std::string& text, char c) { return !text.empty() && text.find_first_not_of(c) == std::string::npos; }

bool fill_checked_kind(uint8_t kind) { return kind != kFieldNumeric; }

// What the output decision leaves of the value: false when nothing prints.
bool output_decision(const FieldEditorInput& in, PreparedValue& value) {
  if (in.suppressed) return false;
  const FieldDescription& field = in.field;
  if (in.fill_mode && fill_checked_kind(field.kind) && consists_of(value.text, in.fill_char)) return false;
  if (field.kind == kFieldNumeric && in.numeric_fill) {
    const char fill = in.keep_item_fill || field.data.empty() ? (in.fill_mode ? in.fill_char : '\0') : field.data[0];
    if (fill == '\0' || in.pitch == 0) return false;
    value.text.assign(in.field_width / in.pitch, fill);
    if (value.text.empty()) return false;
  }
  return true;
}

// The full-width font name as the printer information's font substitution
// table (MAPFONT: a font and its replacement) has it.
std::string substituted_font(const PrintInfTbl* info, const std::string& name) {
  if (info == nullptr || name.empty()) return name;
  const int32_t pairs = std::min(info->map_font_count, printerinfo::kMapFontPairs);
  for (int32_t i = 0; i < pairs; ++i)
    if (name == info->map_fonts[i][0]) return info->map_fonts[i][1];
  return name;
}

// Room for a field's commands kept between the fields of a thread.
thread_local std::vector<uint8_t> spare_commands;

}  // namespace

int32_t zqcwr213_flded(ZqErrCtx* ctx, Zelct* session, const FieldEditorInput& in, ValueState& state) {
  if (in.link_field && in.external_characters && in.external_state != 1) {
    set_error(ctx, result_code("9O", 0x0BB0), "zqcwr213_flded");
    return -1;
  }
  if (in.page_end_after) session->adv_mode |= kAdvPageEndAfterWrite;
  if (in.hidden && !(in.print_hidden && !(in.link_field && in.external_characters))) return 0;
  if (in.record_control && (!in.record_control_first || in.field.constant)) return 0;
  PreparedValue value = prepare_value(in.field, state);
  if (!value.failure.empty()) ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, "zqcwr214_edadr", ctx, value.failure.c_str(), 0);
  if (value.result < 0) return 0;
  if (in.no_print || (in.hash_suppress && !value.text.empty() && value.text[0] == '#')) return 0;
  if (!output_decision(in, value)) return 0;
  if (in.masked) value.text.assign(in.field.data.size(), '*');
  const int32_t colour = in.sign_colour ? (value.negative ? in.negative_colour : in.positive_colour) : in.session_colour;
  // The commands are put together in room taken from the thread's spare
  // buffer and handed back after the stream has copied them (a write
  // entered meanwhile finds no spare and takes room of its own).
  std::vector<uint8_t> commands = std::move(spare_commands);
  commands.clear();
  if (colour != 0) put_value_record(commands, kColourCode, colour);
  FieldLook look = in.look;
  // A link field in external-character mode prints web external characters.
  look.link_external = in.link_field && in.external_characters;
  look.full_font = substituted_font(session->printer_info, look.full_font);
  append_field_commands(commands, look, value, state);
  if (colour != 0) put_value_record(commands, kColourCode, 0);
  const int32_t appended = append_command(ctx, session, commands.data(), static_cast<uint32_t>(commands.size()));
  spare_commands = std::move(commands);
  if (appended != 0) return -1;
  session->adv_mode |= kAdvFieldWritten;
  return 0;
}

}  // namespace formengine

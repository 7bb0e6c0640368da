// Field data of every data kind through the field editor's value routines,
// the record code conversion and the settings of the environment.
// Byte 0: data kind (bits 0-2), link (3), postal layout (4), month-name date
// (5), date picture (6), fixed width (7); byte 1: trim mode (bits 0-3),
// EBCDIC signs (4), no length prefix (5), blank when zero (6), all-blank
// control (7); bytes 2-3: edit flags; byte 4: decimals (bits 0-3), date
// format (4-6); byte 5: conversion kinds (from bits 0-2, to bits 3-5, mode
// bits 6-7); byte 6: the environment variable given the data as its value.
// The rest is the field's data, in a buffer of exactly its size.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "forms/engine/conversion/record_conversion.h"
#include "forms/engine/editing/field_editor.h"
#include "forms/engine/editing/field_value.h"
#include "forms/engine/session/session_block.h"
#include "forms/engine/settings/env_settings.h"
#include "forms/platform/journal/printjournal.h"

namespace {

using namespace formengine;

constexpr uint8_t kKinds[] = {kKindShiftJis, kKindEuc, kKindYmkKana, kKindYmkAscii,
                              kKindYmkAsciiOther, kKindYmkKanaSecond, kKindEucSecond, kKindUnicode};
constexpr const char* kVariables[] = {"ZELDLOG", "ZELDDLG", "ZELDPRE", "ZELDPREZOOM", "@ZEV_JOBDATE",
                                      "ZELDJISGLYPH", "ZELDLOGROOT", "ZELDLOGNUMP", "ZELDLOGSIZEP",
                                      "ZELDLOGDELNUMP"};

struct Context {
  Context() {
    uint32_t error = 0;
    module = ExZqModOpen(&error);
    if (module != nullptr) module->edition = 1;
    session->ditbl = ditbl.get();
  }
  ExZqTbl* module = nullptr;
  std::unique_ptr<Zelct> session = std::make_unique<Zelct>();
  std::unique_ptr<Ditbl> ditbl = std::make_unique<Ditbl>();
  std::unique_ptr<ZqErrCtx> ctx = std::make_unique<ZqErrCtx>();
};

void edit(Context& context, const uint8_t* head, const std::string& data) {
  FieldDescription field;
  field.kind = static_cast<uint8_t>(head[0] & 0x07);
  field.link = (head[0] & 0x08) != 0;
  field.postal_layout = (head[0] & 0x10) != 0;
  field.month_name_date = (head[0] & 0x20) != 0;
  field.date_picture = (head[0] & 0x40) != 0;
  field.trim_mode = static_cast<uint8_t>(head[1] & 0x0F);
  field.ebcdic = (head[1] & 0x10) != 0;
  field.length_prefix = (head[1] & 0x20) == 0;
  field.blank_when_zero = (head[1] & 0x40) != 0;
  field.ucs2_data = static_cast<uint8_t>(data.size() % 3);
  field.numeric.flags = static_cast<uint16_t>(head[2] | head[3] << 8);
  field.numeric.decimals = static_cast<uint8_t>(head[4] & 0x0F);
  field.numeric.currency = "EUR";
  field.numeric.minus_option = head[4] & 0x80 ? 255 : 1;
  field.numeric.minus_text = "(-)";
  field.date_format = static_cast<uint8_t>((head[4] >> 4) & 0x07);
  field.item_text = "GGGG ZZ.MM.DD WWWW No.#### HH:MM:SS";
  field.data = data;
  field.initial_mode = true;
  field.initial_value = "00000001";
  ValueState state;
  state.fixed_width = (head[0] & 0x80) != 0;
  state.all_blank_control = (head[1] & 0x80) != 0;
  parse_date("20240305", false, &state.date);
  const PreparedValue value = prepare_value(field, state);
  if (value.result >= 0 && static_cast<size_t>(value.result) != value.text.size()) std::abort();
  if (state.link_target.size() > kLinkBuffer) std::abort();
  std::string cell;
  cell_number(data, field.numeric.decimals, field.ebcdic, &cell);
  const std::string picture = edit_picture(field.numeric, data.size() % 40);
  if (field.kind == kFieldNumeric && !value.text.empty() && picture.size() > 4096) std::abort();
  // The whole editor, its commands read back by the stream's decoder.
  FieldEditorInput input;
  input.field = field;
  input.look.kind = field.kind;
  input.link_field = field.link;
  input.field.unicode_link = (head[5] & 0x80) != 0 && field.link;
  input.masked = (head[5] & 0x40) != 0;
  input.numeric_fill = (head[6] & 0x80) != 0;
  input.field_width = 7200;
  input.pitch = head[6] & 0x7F;
  end_of_write(state);
  context.session->stream.length = 0;
  zqcwr213_flded(context.ctx.get(), context.session.get(), input, state);
  const CommandStream& stream = context.session->stream;
  for (uint32_t at = 0; at < stream.length;) {
    StreamRecord record;
    if (!decode_record(stream.bytes + at, stream.length - at, &record)) std::abort();
    at += record.size;
  }
}

void convert(ExZqTbl* module, uint8_t choice, const std::vector<uint8_t>& data) {
  SessionCodes codes{};
  const uint8_t from = kKinds[choice & 0x07], to = kKinds[(choice >> 3) & 0x07];
  setup_code_conversions(&codes, {from, to, kKindShiftJis, kKindShiftJis, 1, 6});
  CodeConvDesc desc = codes.record_out;
  desc.mode = static_cast<uint8_t>(choice >> 6);
  const size_t room = conversion_room(data.size());
  std::vector<uint8_t> target(room);
  if (convert_text(module, codes, &desc, data.data(), data.size(), target.data(), room) == 0 &&
      static_cast<size_t>(desc.result_length) > room)
    std::abort();
  // A room too small for the result ends with a status and writes nothing past it.
  std::vector<uint8_t> small(data.size() / 2 + 1);
  convert_text(module, codes, &desc, data.data(), data.size(), small.data(), small.size());
}

void environment(ExZqTbl* module, uint8_t choice, const std::string& value) {
  const char* name = kVariables[choice % std::size(kVariables)];
  setenv(name, value.c_str(), 1);
  auto session = std::make_unique<Zelct>();
  auto ditbl = std::make_unique<Ditbl>();
  auto log = std::make_unique<LogTbl>();
  session->module = module;
  session->log = log.get();
  session->ditbl = ditbl.get();
  Zqccm_GetEnvSettings(session.get(), ditbl.get());
  unsetenv(name);
  if (ditbl->env.pre_zoom[3] != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static Context context;
  if (size < 7 || context.module == nullptr) return 0;
  std::vector<uint8_t> data(bytes + 7, bytes + size);
  const std::string text(data.begin(), data.end());
  edit(context, bytes, text);
  convert(context.module, bytes[5], data);
  std::string value = text;
  value.erase(std::find(value.begin(), value.end(), '\0'), value.end());
  environment(context.module, bytes[6], value);
  return 0;
}
